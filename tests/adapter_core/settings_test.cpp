// Settings: applyOption decoding, escape decoding and the configuration
// file's sections.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "config/adapter_config.h"
#include "config/escape_decoding.h"
#include "core_fixture.h"
#include "options/apply_option.h"
#include "options/config_file.h"
#include "options/extra_options.h"
#include "options/visible_list.h"
#include "process/engine_output.h"

namespace {

// One row of the table below: the option line to apply, a check to run afterwards, and the words
// printed when that check fails.
struct OptionCase {
    const char* line;
    // Called only after the line has been applied, so it has to read the live configuration and
    // not values saved while the table was built.
    std::function<bool()> holds;
    const char* what;
};

class ApplyOptionTest : public AdapterCoreTest {};

// Rows are independent of each other. Each starts from a reset configuration, so a row may expect
// a start value, such as hash 2, to show that its line changed nothing.
TEST_F(ApplyOptionTest, DecodesEveryKindOfSetting) {
    // A reference and not a copy: the checks capture it and must see what each applyOption call
    // wrote.
    const AdapterConfig& c = adapterConfig;
    // The spelled-out "-> bool" matters for rows that return a flag directly. A deduced type would
    // be std::atomic<bool>, which cannot be copied. Backslashes are doubled for the C++ compiler,
    // so the escape row really holds \n, \x41, \101 and \q; it decodes to a line feed, A, A and an
    // unchanged \q.
    const OptionCase cases[] = {
        {"setoption name Program value /opt/x  --a   b",
         [&]() -> bool { return c.program == "/opt/x --a b"; },
         "value words joined by single spaces"},
        {"setoption name InitString value one   two",
         [&]() -> bool { return c.initString == "one two"; }, "runs of white space shrink"},
        {"setoption name InitString value a\\nb\\x41\\101\\q",
         [&]() -> bool { return c.initString == "a\nbAA\\q"; }, "escapes decoded"},
        {"setoption name InitString value <empty>", [&]() -> bool { return c.initString.empty(); },
         "<empty> stores the empty string"},
        {"setoption name HashCommand value memory",
         [&]() -> bool { return c.hashCommand == "memory %i"; }, "a command without %i gets one"},
        {"setoption name HashCommand value -m%iMB",
         [&]() -> bool { return c.hashCommand == "-m%iMB"; }, "a command with %i is kept"},
        {"setoption name HashCommand value <empty>",
         [&]() -> bool { return c.hashCommand.empty(); }, "an empty command stays empty"},
        {"setoption name Hash value 64", [&]() -> bool { return c.hash == 64; }, "integer"},
        {"setoption name Hash value 12abc", [&]() -> bool { return c.hash == 12; },
         "leading digits"},
        {"setoption name InitTime value xyz", [&]() -> bool { return c.initTime == 0; },
         "no digits read 0"},
        {"setoption name Delay value -5", [&]() -> bool { return c.delay == 0; },
         "values are held to the range shown: Delay 0 to 1000"},
        {"setoption name InitTime value 99999", [&]() -> bool { return c.initTime == 30; },
         "InitTime 0 to 30"},
        {"setoption name Hash value 2147483647", [&]() -> bool { return c.hash == 256; },
         "Hash 0 to 256"},
        {"setoption name Protocol value 0", [&]() -> bool { return c.protocol == 1; },
         "Protocol 1 to 2"},
        {"setoption name Protocol value 1", [&]() -> bool { return c.protocol == 1; }, "protocol"},
        {"setoption name Edit value cb-edit", [&]() -> bool { return c.edit == EditMode::CbEdit; },
         "cb-edit"},
        {"setoption name Edit value 2", [&]() -> bool { return c.edit == EditMode::CbEdit; },
         "digit 2"},
        {"setoption name Edit value Custom", [&]() -> bool { return c.edit == EditMode::CbEdit; },
         "first letter c"},
        {"setoption name Edit value edit", [&]() -> bool { return c.edit == EditMode::Edit; },
         "edit"},
        {"setoption name Edit value zzz", [&]() -> bool { return c.edit == EditMode::Setboard; },
         "anything else is setboard"},
        {"setoption name Priority value BelowNormal", [&]() -> bool { return c.priority == -1; },
         "below normal"},
        {"setoption name Priority value Low", [&]() -> bool { return c.priority == -15; }, "low"},
        {"setoption name Priority value 0", [&]() -> bool { return c.priority == 0; }, "normal"},
        {"setoption name LevelExtend value strict",
         [&]() -> bool { return c.levelExtend == LevelExtendMode::Strict; }, "strict, any case"},
        {"setoption name LevelExtend value 2",
         [&]() -> bool { return c.levelExtend == LevelExtendMode::Failsafe; }, "failsafe"},
        {"setoption name Ponder value yes", [&]() -> bool { return !c.ponder; }, "y is not true"},
        {"setoption name Analyze value tRUE", [&]() -> bool { return c.analyze; }, "t in any case"},
        {"setoption name Computer value true", [&]() -> bool { return c.computer; }, "computer"},
        {"setoption name TerminateHard value t", [&]() -> bool { return c.terminateHard; },
         "terminate"},
        {"setoption name OwnBook value TrUe", [&]() -> bool { return c.ownBook; }, "own book"},
        {"setoption name hash value 64", [&]() -> bool { return c.hash == 2; },
         "names compare with case: lower case is no built-in key"},
        {"setoption name Hash", [&]() -> bool { return c.hash == 2; },
         "no value word: not a built-in set"},
    };
    for (const OptionCase& test : cases) {
        // Without this the two rows expecting hash 2 would see the 256 left by the clamping row.
        adapterConfig.reset();
        // Gives the "Ponder value yes" row something to switch off; it could otherwise pass on a
        // flag that was already false.
        adapterConfig.ponder = true;
        applyOption(test.line);
        EXPECT_TRUE(test.holds()) << test.what << ": " << test.line;
    }
}

// Guards against a key wired to the wrong field: after each line all eleven flags are compared,
// not just the one named.
TEST_F(ApplyOptionTest, EachBooleanKeySetsItsOwnSetting) {
    AdapterConfig& c = adapterConfig;
    // Pointers serve twice: atomics cannot be copied into the table, and the address later tells
    // which flag the key owns.
    const std::pair<const char*, std::atomic<bool>*> keys[] = {
        {"AddHintMove", &c.addHintMove},
        {"Analyze", &c.analyze},
        {"UseUndo", &c.useUndo},
        {"RunIdle", &c.runIdle},
        {"Computer", &c.computer},
        {"ShowThinkingMove", &c.showThinkingMove},
        {"TerminateHard", &c.terminateHard},
        {"Ponder", &c.ponder},
        {"HashOnCommandline", &c.hashOnCommandline},
        {"WhiteScore", &c.whiteScore},
        {"OwnBook", &c.ownBook},
    };
    // Both values are tried, so whatever a flag's start value is, one of the two passes has to
    // change it.
    for (const char* value : {"true", "false"}) {
        for (const auto& [key, field] : keys) {
            adapterConfig.reset();
            bool others[std::size(keys)];
            // Taken after the reset and before the option is applied, so it holds the start values
            // the other flags must keep.
            for (size_t i = 0; i < std::size(keys); ++i) others[i] = *keys[i].second;
            applyOption(std::string("setoption name ") + key + " value " + value);
            for (size_t i = 0; i < std::size(keys); ++i) {
                // The key's own flag follows the first letter of the value, and the rest must
                // equal the snapshot. For UseUndo with "false", useUndo must read false and the
                // other ten stay as they were.
                bool expected = keys[i].second == field ? value[0] == 't' : others[i];
                EXPECT_EQ(*keys[i].second, expected)
                    << key << "=" << value << ": " << keys[i].first;
            }
        }
    }
}

TEST_F(ApplyOptionTest, EmptyValuesLeaveBooleansAndChoicesAlone) {
    // One flag starts false and the other true, so an empty value wrongly read as either would
    // show up in one of them.
    adapterConfig.ponder = false;
    adapterConfig.useUndo = true;
    adapterConfig.edit = EditMode::Edit;
    // The value "Low" stores. It differs from 0, so an empty value taken for the number 0 would be
    // noticed.
    adapterConfig.priority = -15;
    adapterConfig.levelExtend = LevelExtendMode::Strict;
    for (const char* name : {"Ponder", "UseUndo", "Edit", "Priority", "LevelExtend"}) {
        // An empty value has two spellings, nothing after the word "value" and the literal
        // <empty>; both must leave the setting alone.
        applyOption(std::string("setoption name ") + name + " value");
        applyOption(std::string("setoption name ") + name + " value <empty>");
    }
    EXPECT_FALSE(adapterConfig.ponder);
    EXPECT_TRUE(adapterConfig.useUndo);
    EXPECT_EQ(adapterConfig.edit, EditMode::Edit);
    EXPECT_EQ(adapterConfig.priority, -15);
    EXPECT_EQ(adapterConfig.levelExtend, LevelExtendMode::Strict);
}

// The name runs up to the word "value", or to the end of the line when there is none, so it may
// contain spaces.
TEST_F(ApplyOptionTest, NamesOfSeveralWordsReachExtraOptions) {
    // The definition gives the command first and then the type. The options must exist before the
    // lines below can find them, hence ASSERT.
    ASSERT_TRUE(defineExtraOption("Clear Hash", "clear|button"));
    ASSERT_TRUE(defineExtraOption("Style", "style|string|normal"));
    applyOption("setoption name Clear Hash");
    // Extra spaces between any of the words do not matter: the name is still "Style" and the value
    // becomes "very solid".
    applyOption("setoption   name  Style  value  very   solid ");
    // A button queues its bare command, a string option its command followed by the value, in the
    // order the lines were applied.
    EXPECT_EQ(pendingCommands.takeAll(), (std::vector<std::string>{"clear", "style very solid"}));
}

// Needs no fixture, as decodeEscapes is checked purely by the text it is given and the text it
// returns.
TEST(EscapeDecoding, DecodesLikeCEscapes) {
    struct Case {
        const char* text;
        std::string decoded;
    };
    // The left column is doubled for the compiler: "\\x141" is the five characters \x141. Its
    // value is 321, or 256 + 65, so the low byte is 65, the letter A. In "\\101\\60" the octal
    // values are 65 and 48, giving A and the digit 0.
    const Case cases[] = {
        {"a\\\"b\\'c\\?d\\\\e", "a\"b'c?d\\e"},
        {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
        {"\\x41\\x4a", "AJ"},
        {"\\x141", "A"},      // all hex digits taken, low byte kept
        {"\\xg", "\\xg"},     // no hex digit: stays
        {"\\101\\60", "A0"},  // octal
        {"\\501", "A"},       // octal 321 -> low byte 0x41
        {"\\8x", "\\8x"},     // 8 is no octal digit: backslash kept
        {"\\q", "\\q"},
        {"end\\", "end\\"},    // last backslash kept
        {"a\\\\nb", "a\\nb"},  // an escaped backslash does not start an escape
    };
    for (const Case& test : cases) EXPECT_EQ(decodeEscapes(test.text), test.decoded) << test.text;
}

class ConfigFileTest : public AdapterCoreTest {};

TEST_F(ConfigFileTest, ReadsTheThreeSections) {
    // Mixes what a hand-edited file may hold: both kinds of line end, section names in any case,
    // spaces around keys and values, a line without an equals sign and a last line without a line
    // feed. Keys under [engine] match in any case, those under [OPTIONS] do not.
    writeFile("test.eng",
              "Name=ignored before any section\r\n"
              "; a comment\r\n"
              "[engine]\r\n"
              "  name =  Fake Engine 1.0 \r\n"
              "AUTHOR=Somebody\r\n"
              "Visible=Hash, Ponder ,,Extras\r\n"
              "[OPTIONS]\n"
              "Hash=64\n"
              "hash=99\n"
              "InitString=first   second\n"
              "no equals sign here\n"
              "Ponder=false\n"
              "[Extras]\n"
              "Contempt=contempt|spin|0|-100|100\n"
              "Bad=cmd|nosuchtype|1\n"
              "Last=last line without line feed|button");
    ASSERT_TRUE(readConfigFile(path("test.eng")));
    // Also shows that the Name line ahead of the first section was skipped.
    EXPECT_EQ(adapterConfig.name, "Fake Engine 1.0");
    EXPECT_EQ(adapterConfig.author, "Somebody");
    // The later "hash=99" does not overwrite it, because the lower-case key is not the built-in
    // one.
    EXPECT_EQ(adapterConfig.hash, 64);
    EXPECT_EQ(adapterConfig.initString, "first second");
    EXPECT_FALSE(adapterConfig.ponder);
    // "Bad" is dropped for its unknown type, leaving Contempt and Last. ASSERT stops the test
    // before the indexing below could run past the end.
    ASSERT_EQ(extraOptions().size(), 2u);
    // As with HashCommand, a spin command written without %i gets one appended.
    EXPECT_EQ(extraOptions()[0].command, "contempt %i");
    EXPECT_EQ(extraOptions()[1].name, "Last");
    EXPECT_TRUE(isOptionVisible("Hash"));
    EXPECT_TRUE(isOptionVisible("Ponder"));
    EXPECT_TRUE(isOptionVisible("Extras"));
    EXPECT_FALSE(isOptionVisible("Delay"));
    // The doubled comma in the Visible list must not make the empty name count as listed.
    EXPECT_FALSE(isOptionVisible(""));
}

// [EXTRAS] stands first on purpose: the extra option "hash" has to be defined by the time
// "hash=64" is read.
TEST_F(ConfigFileTest, LowerCaseKeyFallsThroughToExtraOptions) {
    writeFile("test.eng", "[EXTRAS]\nhash=memory|spin|8|1|512\n[OPTIONS]\nhash=64\n");
    ASSERT_TRUE(readConfigFile(path("test.eng")));
    // Still the start value: the line went to the extra option, which queued "memory 64".
    EXPECT_EQ(adapterConfig.hash, 2);
    EXPECT_EQ(pendingCommands.takeAll(), (std::vector<std::string>{"memory 64"}));
}

TEST_F(ConfigFileTest, ChoosesTheFileFromTheArguments) {
    // The two files hold different names, so adapterConfig.name reveals which one was read.
    writeFile("Relayo.eng", "[ENGINE]\nName=default file\n");
    writeFile("my config.eng", "[ENGINE]\nName=named file\n");

    // A file name with a space arrives as two arguments and is joined again with a single space.
    ConfigChoice choice = readChosenConfigFile({"my", "config.eng"});
    EXPECT_EQ(choice.name, "my config.eng");
    EXPECT_TRUE(choice.named && choice.read);
    EXPECT_EQ(adapterConfig.name, "named file");

    // A file the user named that cannot be read is an error for the caller,
    // not a reason to read another file.
    adapterConfig.reset();
    // The blank argument and the trailing space are trimmed away after joining, leaving
    // "missing.eng".
    choice = readChosenConfigFile({"  ", "missing.eng "});
    EXPECT_EQ(choice.name, "missing.eng");
    EXPECT_TRUE(choice.named);
    EXPECT_FALSE(choice.read);
    // The start value after a reset, which proves that the default file was not read in place of
    // the missing one, although it exists.
    EXPECT_EQ(adapterConfig.name, "<empty>");

    adapterConfig.reset();
    // With no arguments the default name is used, and named stays false so that the caller can
    // tell this from a user's choice.
    choice = readChosenConfigFile({});
    EXPECT_EQ(choice.name, "Relayo.eng");
    EXPECT_FALSE(choice.named);
    EXPECT_TRUE(choice.read);
    EXPECT_EQ(adapterConfig.name, "default file");

    EXPECT_FALSE(readConfigFile(path("nothing.eng")));
}

// Values from the file are held to the ranges the option list shows, and a
// byte-order mark in front of the first line does not hide its section.
TEST_F(ConfigFileTest, ClampsValuesAndSkipsAByteOrderMark) {
    // The first three bytes are the UTF-8 byte-order mark. If they hid [OPTIONS], the lines after
    // it would belong to no section and be ignored. Protocol=7 tests the upper limit, where the
    // option table above tests the lower one with 0.
    writeFile("test.eng",
              "\xEF\xBB\xBF[OPTIONS]\nInitTime=99999\nHash=2147483647\nDelay=-5\nProtocol=7\n");
    ASSERT_TRUE(readConfigFile(path("test.eng")));
    EXPECT_EQ(adapterConfig.initTime, 30);
    EXPECT_EQ(adapterConfig.hash, 256);
    EXPECT_EQ(adapterConfig.delay, 0);
    EXPECT_EQ(adapterConfig.protocol, 2);
}

}  // namespace
