// Command lines: splitting into arguments and finding the program file.
#include "platform/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, QuotesGroupAndShellSyntaxStaysLiteral) {
    struct Case {
        const char* line;
        Args arguments;
    };
    const Case cases[] = {
        {"engine", {"engine"}},
        {"  engine  -a\t-b  ", {"engine", "-a", "-b"}},
        {"\"/opt/my engine/run\" x", {"/opt/my engine/run", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"e \"\" f", {"e", "", "f"}},
        {"e 'single quotes' f", {"e", "'single", "quotes'", "f"}},
        {"e ; rm -rf / && echo $HOME | cat > out `id` $(id) *",
         {"e", ";", "rm", "-rf", "/", "&&", "echo", "$HOME", "|", "cat", ">", "out", "`id`",
          "$(id)", "*"}},
        {"e \"a;b|c\"", {"e", "a;b|c"}},
        {"e C:\\dir\\file", {"e", "C:\\dir\\file"}},
        {"e \\\"quoted\\\"", {"e", "\"quoted\""}},
        {"e \"x\\\\\" y", {"e", "x\\", "y"}},
        {"e \"unterminated quote", {"e", "unterminated quote"}},
        {"", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(splitCommandLine(test.line), test.arguments) << test.line;
}

class LocateProgramTest : public AdapterCoreTest {
  protected:
    void makeExecutable(const std::string& relative) {
        writeFile(relative, "#!/bin/sh\n");
        // A file written through an ofstream gets no execute permission, so without this step
        // locateProgram would have no program to find.
        chmod(path(relative).c_str(), 0755);
    }
};

TEST_F(LocateProgramTest, FindsTheLongestLeadingPartThatIsAProgram) {
    mkdir(path("dir with space").c_str(), 0755);
    makeExecutable("dir with space/engine");
    // With both files present, "engine two" could also be read as engine with the argument two;
    // the longer name has to win.
    makeExecutable("dir with space/engine two");
    writeFile("dir with space/plain file", "not executable");

    struct Case {
        std::string line;
        std::string program;
        Args rest;
    };
    // The expected working directory keeps its trailing slash. The relative case works because the
    // fixture made dir_ the current directory, and its result is still the absolute path.
    const std::string d = dir_ + "/dir with space/";
    const Case cases[] = {
        {d + "engine", d + "engine", {}},
        {d + "engine -x 1", d + "engine", {"-x", "1"}},
        {d + "engine two --fast", d + "engine two", {"--fast"}},
        {"dir with space/engine ; echo hi", d + "engine", {";", "echo", "hi"}},
        {"  " + d + "engine   \"quoted arg\"  ", d + "engine", {"quoted arg"}},
        {"\"" + d + "engine two\" -q", d + "engine two", {"-q"}},
    };
    for (const Case& test : cases) {
        ProgramLaunch launch = locateProgram(test.line);
        EXPECT_EQ(launch.programPath, test.program) << test.line;
        EXPECT_EQ(launch.workingDirectory, d) << test.line;
        // Argument zero is the path that was found, not the text as typed.
        Args expected = {test.program};
        expected.insert(expected.end(), test.rest.begin(), test.rest.end());
        EXPECT_EQ(launch.arguments, expected) << test.line;
    }
}

TEST_F(LocateProgramTest, WithoutAProgramFileSplitsAndInheritsTheDirectory) {
    writeFile("plain file", "not executable");
    ProgramLaunch missing = locateProgram("no-such-program-here --x");
    EXPECT_EQ(missing.arguments, (Args{"no-such-program-here", "--x"}));
    EXPECT_EQ(missing.workingDirectory, "");

    // The file exists but may not be executed, so the line is split at the space instead of being
    // taken as one name.
    ProgramLaunch notExecutable = locateProgram("plain file");
    EXPECT_EQ(notExecutable.arguments.size(), 2u);
    EXPECT_EQ(notExecutable.workingDirectory, "");

    // A program found outside the temporary directory by its bare name gets a full path, but no
    // working directory of its own.
    ProgramLaunch onPath = locateProgram("sh -c true");
    EXPECT_EQ(onPath.arguments.size(), 3u);
    EXPECT_TRUE(isExecutableFile(onPath.programPath)) << onPath.programPath;
    EXPECT_EQ(onPath.workingDirectory, "");

    EXPECT_TRUE(locateProgram("   ").arguments.empty());
}

}  // namespace
