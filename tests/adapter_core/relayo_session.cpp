// The relayo session fixture.
#include "relayo_session.h"

#include <fstream>

// Prepares and runs one session in the test's temporary directory. The command line from
// fakeEngine goes into writeConfig as Program, startRelayo runs the adapter there, and startEngine
// makes it launch the engine. After that enginePid can read the file the engine wrote.
std::string RelayoSessionTest::fakeEngine(const std::string& scriptRules,
                                          const std::string& extra) {
    writeFile("script.txt", scriptRules);
    // Relative names inside --dir keep the command line well inside its
    // 260-byte limit.
    return std::string(FAKE_ENGINE_PATH) + " --dir " + dir_ +
           " --record record.txt --transcript transcript.txt --pid-file pid.txt"
           " --script script.txt" +
           (extra.empty() ? "" : " " + extra);
}

void RelayoSessionTest::writeConfig(const std::string& program, const std::string& options,
                                    const std::string& more) {
    // The options must end with a line break, because further sections follow them directly.
    writeFile("Relayo.eng", "[OPTIONS]\nProgram=" + program + "\n" + options + more);
}

std::unique_ptr<ChildProcess> RelayoSessionTest::startRelayo(
    const std::vector<std::string>& prefix, const std::vector<std::string>& arguments,
    bool mergeStderr) {
    std::vector<std::string> argv = prefix;
    argv.push_back(RELAYO_PATH);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto relayo = std::make_unique<ChildProcess>(argv, dir_, mergeStderr);
    // An ASSERT cannot be used here, since it returns without a value.
    EXPECT_TRUE(relayo->started());
    return relayo;
}

long long RelayoSessionTest::startEngine(ChildProcess& relayo, int timeoutMs) {
    long long start = steadyMs();
    if (!relayo.send("isready")) return -1;
    if (!relayo.waitFor([](const std::string& l) { return l == "readyok"; }, timeoutMs)) return -1;
    return steadyMs() - start;
}

int RelayoSessionTest::enginePid() const {
    std::ifstream in(path("pid.txt"));
    // Stays 0 when the file is missing or holds no number.
    int pid = 0;
    in >> pid;
    return pid;
}
