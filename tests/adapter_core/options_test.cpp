// Extra options of the five types, pre-setup files, the VisibleList and the
// option list of the "uci" answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/adapter_config.h"
#include "core_fixture.h"
#include "logging/log.h"
#include "options/apply_option.h"
#include "options/extra_options.h"
#include "options/option_list.h"
#include "options/visible_list.h"
#include "process/engine_output.h"

namespace {

using Lines = std::vector<std::string>;

// Checks how option texts become engine commands and how the settings become the lines of the
// option list, with no engine running. SetUp defines six extra options of the form command, type,
// default and then what the type needs: limits, two texts or a list of choices. sent() passes one
// line through applyOption and returns what it left in pendingCommands. Other tests change
// adapterConfig, directly or through applyOption, and compare the lines optionListLines makes from
// it. The order of the definitions counts, since tests index extraOptions() and expect the extras
// listed in that order.
class ExtraOptionsTest : public AdapterCoreTest {
  protected:
    void SetUp() override {
        AdapterCoreTest::SetUp();
        ASSERT_TRUE(defineExtraOption("Contempt", "contempt|spin|10|-100|100"));
        // The definition holds a backslash and an n; they are decoded to a line break, so one
        // press of the button sends two lines.
        ASSERT_TRUE(defineExtraOption("Clear", "clear\\nhash|button"));
        // Behind the default come the text for false and then the text for true, which take the
        // place of %s: false gives "book off now".
        ASSERT_TRUE(defineExtraOption("Book", "book %s now|check|true|off|on"));
        // Empty fields are passed over, before the type as well as among the choices. That leaves
        // default B and the choices A, B and C, numbered 0, 1 and 2.
        ASSERT_TRUE(defineExtraOption("Style", "style||combo|B|A|B||C"));
        ASSERT_TRUE(defineExtraOption("Say", "say|string"));
        // With <readfile> the chosen word names a text file, fast.txt for "fast", whose lines are
        // sent in place of a command.
        ASSERT_TRUE(defineExtraOption("Preset", "<readfile> %s|combo|fast|fast|slow"));
    }
    // What one "setoption" queues for the engine (no engine runs here).
    Lines sent(const std::string& line) {
        // Drops what an earlier call may have left, so that the result belongs to this line alone.
        pendingCommands.clear();
        applyOption(line);
        return pendingCommands.takeAll();
    }
};

TEST_F(ExtraOptionsTest, DefinitionsNeedATypeAndEnoughFields) {
    // Refused in turn: no type, an unknown type, a spin with only one limit behind its default,
    // and a check without its text for true.
    EXPECT_FALSE(defineExtraOption("A", "cmd"));
    EXPECT_FALSE(defineExtraOption("B", "cmd|slider|1|2|3"));
    EXPECT_FALSE(defineExtraOption("C", "cmd|spin|1|2"));
    EXPECT_FALSE(defineExtraOption("D", "cmd|check|true|off"));
    // The four refused definitions left nothing behind. The check also guards the indexing below.
    ASSERT_EQ(extraOptions().size(), 6u);
    EXPECT_EQ(extraOptions()[1].command, "clear\nhash");
    EXPECT_EQ(extraOptions()[3].choices(), (Lines{"A", "B", "C"}));
    EXPECT_EQ(extraOptions()[4].defaultValue, "<empty>");
}

TEST_F(ExtraOptionsTest, EachTypeFormatsItsCommand) {
    struct Case {
        const char* line;
        Lines commands;
    };
    // A missing value sends nothing for spin, check and combo, counts as empty text for a string
    // and does not matter to a button. A combo takes a choice or its number from 0, so 1 gives B
    // and 7 is out of range. Runs of blanks shrink to one, and "contempt" does not match
    // "Contempt" because case counts.
    const Case cases[] = {
        {"setoption name Contempt value 25", {"contempt 25"}},
        {"setoption name Contempt value", {}},
        {"setoption name Clear", {"clear\nhash"}},
        {"setoption name Clear value whatever", {"clear\nhash"}},
        {"setoption name Book value true", {"book on now"}},
        {"setoption name Book value 1", {"book on now"}},
        {"setoption name Book value false", {"book off now"}},
        {"setoption name Book value", {}},
        {"setoption name Style value 1", {"style B"}},
        {"setoption name Style value C", {"style C"}},
        {"setoption name Style value 0", {"style A"}},
        {"setoption name Style value 7", {}},
        {"setoption name Style value", {}},
        {"setoption name Say value hello   there", {"say hello there"}},
        {"setoption name Say value <empty>", {"say "}},
        {"setoption name Say", {"say "}},
        {"setoption name Unknown value 3", {}},
        {"setoption name contempt value 3", {}},
    };
    for (const Case& test : cases) EXPECT_EQ(sent(test.line), test.commands) << test.line;
}

TEST_F(ExtraOptionsTest, PresetupFilesAreReadOnlyForListedChoices) {
    // Line ends of both kinds, blanks around a command, an empty line and a comment line, of which
    // only two clean commands may remain.
    writeFile("fast.txt", "; comment\r\n  first command  \r\n\r\nsecond\n");
    // This file exists, so a refusal below is due to the list of choices and not to a missing
    // file.
    writeFile("secret.txt", "must not be read\n");
    EXPECT_EQ(sent("setoption name Preset value fast"), (Lines{"first command", "second"}));
    EXPECT_EQ(sent("setoption name Preset value 0"), (Lines{"first command", "second"}));
    EXPECT_EQ(sent("setoption name Preset value secret"), Lines{});
    EXPECT_EQ(sent("setoption name Preset value ../secret"), Lines{});
    EXPECT_EQ(sent("setoption name Preset value slow"), Lines{});  // listed, but no file

    Lines log = bufferedLogEntries();
    auto count = [&](const std::string& part) {
        int n = 0;
        // The comparison adds 0 or 1, so this counts entries that contain the text, not how often
        // it occurs.
        for (const auto& entry : log) n += entry.find(part) != std::string::npos;
        return n;
    };
    // Read once for the name "fast" and once for its number 0.
    EXPECT_EQ(count("-- Read pre setup from fast.txt"), 2);
    EXPECT_EQ(count("-- Failed to read pre setup from slow.txt"), 1);
    // A choice that is not listed is dropped before any file is tried, so not even a failed read
    // is logged.
    EXPECT_EQ(count("secret"), 0);
}

TEST_F(ExtraOptionsTest, OptionListShowsExtrasThenBuiltInsWithCurrentValues) {
    // Most of these values differ from the defaults, so a list built from defaults would not
    // match.
    adapterConfig.program = "/opt/engine -x";
    adapterConfig.hash = 64;
    adapterConfig.edit = EditMode::CbEdit;
    adapterConfig.priority = -1;
    adapterConfig.levelExtend = LevelExtendMode::Failsafe;
    adapterConfig.ponder = false;
    adapterConfig.hashOnCommandline = true;
    // The six extras come first, in the order of definition, then the 22 built-in options. Stored
    // values appear as their choice names: priority -1 is shown as BelowNormal and CbEdit as
    // cb-edit.
    const Lines expected = {
        "option name Contempt type spin default 10 min -100 max 100",
        "option name Clear type button",
        "option name Book type check default true",
        "option name Style type combo default B var A var B var C",
        "option name Say type string default <empty>",
        "option name Preset type combo default fast var fast var slow",
        "option name Program type string default /opt/engine -x",
        "option name InitString type string default <empty>",
        "option name Hash type spin default 64 min 0 max 256",
        "option name HashCommand type string default <empty>",
        "option name HashOnCommandline type check default true",
        "option name InitTime type spin default 2 min 0 max 30",
        "option name Delay type spin default 0 min 0 max 1000",
        "option name Edit type combo default cb-edit var setboard var edit var cb-edit",
        "option name Ponder type check default false",
        "option name OwnBook type check default false",
        "option name ShowThinkingMove type check default false",
        "option name Analyze type check default true",
        "option name UseUndo type check default true",
        "option name WhiteScore type check default false",
        "option name AddHintMove type check default false",
        "option name Logfile type check default false",
        "option name Priority type combo default BelowNormal var Normal var BelowNormal var Low",
        "option name RunIdle type check default false",
        "option name Computer type check default false",
        "option name LevelExtend type combo default Failsafe var Progressive var Strict var "
        "Failsafe",
        "option name Protocol type spin default 2 min 1 max 2",
        "option name Help type button",
    };
    EXPECT_EQ(optionListLines(), expected);
}

TEST_F(ExtraOptionsTest, VisibleListFiltersByExactName) {
    addVisibleNames("Ponder, Hash");
    // The lines keep the order of the option list, Hash before Ponder, whatever the order of the
    // names.
    EXPECT_EQ(optionListLines(), (Lines{"option name Hash type spin default 2 min 0 max 256",
                                        "option name Ponder type check default true"}));
    // A second call adds to the first. "Extras" stands for all six extra options, which makes 6 +
    // 2 = 8 lines, while "hELP" matches nothing because case counts.
    addVisibleNames("Extras,hELP");
    Lines lines = optionListLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "option name Contempt type spin default 10 min -100 max 100");
    for (const auto& line : lines) EXPECT_EQ(line.find("Help"), std::string::npos);
}

TEST_F(ExtraOptionsTest, DecodedLineBreaksKeepTheirOptionLineWhole) {
    // Here the text holds backslashes and letters, as an interface would send it. The
    // configuration keeps real line breaks, and the list must turn them back into this form.
    const std::string shownInit = "new\\nlevel 40 5 0\\r\\npost";
    applyOption("setoption name InitString value " + shownInit);
    applyOption("setoption name HashCommand value memory\\n%i");
    ASSERT_EQ(adapterConfig.initString, "new\nlevel 40 5 0\r\npost");
    Lines lines = optionListLines();
    // A real line break inside a value would cut the option line in two for whoever reads the
    // answer.
    for (const auto& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "option name InitString type string default " + shownInit),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "option name HashCommand type string default memory\\n%i"),
              lines.end());
}

TEST_F(ExtraOptionsTest, TerminateHardIsNeverListed) {
    // The setting can still be given in the configuration file, as the shutdown tests do; the
    // interface is just not offered it.
    for (const auto& line : optionListLines())
        EXPECT_EQ(line.find("TerminateHard"), std::string::npos) << line;
}

// ThreadsCommand (not listed itself) adds the Threads option beside Hash
// and says how the engine takes the number; a change is queued or sent.
TEST_F(ExtraOptionsTest, ThreadsCommandAddsTheThreadsOption) {
    // Taken before the command is set, so that removing the one new line later must give back
    // exactly this list.
    const Lines without = optionListLines();
    applyOption("setoption name ThreadsCommand value cores");
    Lines lines = optionListLines();
    auto hashCommand = std::find(lines.begin(), lines.end(),
                                 "option name HashCommand type string default <empty>");
    ASSERT_NE(hashCommand, lines.end());
    ASSERT_NE(hashCommand + 1, lines.end());
    EXPECT_EQ(*(hashCommand + 1), "option name Threads type spin default 1 min 1 max 256");
    lines.erase(hashCommand + 1);
    EXPECT_EQ(lines, without) << "nothing else changes";
    // A command without %i gets one added behind it, so "cores" will send "cores 4" for four
    // threads.
    EXPECT_EQ(adapterConfig.threadsCommand, "cores %i");
    applyOption("setoption name Threads value 4");
    EXPECT_EQ(adapterConfig.threads, 4);
    applyOption("setoption name Threads value 999");
    // A number above the maximum is cut down to it and not refused.
    EXPECT_EQ(adapterConfig.threads, 256);
}

// The Help button without its page says where it looked.
TEST_F(ExtraOptionsTest, HelpWithoutItsPageSaysWhereItLooked) {
    const std::string note = applyOption("setoption name Help");
    // The current directory is searched first, and the fixture has made that the temporary one.
    // Only the start of the note is compared here.
    EXPECT_EQ(note.rfind("no help page Relayo.html: looked for " + dir_ + "/Relayo.html", 0), 0u)
        << note;
    EXPECT_NE(note.find("share/doc/relayo/Relayo.html"), std::string::npos) << note;
}

}  // namespace
