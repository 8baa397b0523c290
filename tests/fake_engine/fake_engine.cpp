// A scripted xboard engine for the adapter's tests. It records every line it
// receives, answers as its script says, and can be told to misbehave
// (ignore "quit", stay alive after the end of its input).
//
// Command line (every option is optional):
//   --record FILE      every received line, exactly, one per line
//   --transcript FILE  both directions in order: "<ms> > line" received,
//                      "<ms> < line" sent (ms since the engine started)
//   --script FILE      rules, see below
//   --args-file FILE   the working directory, then every argv element, one per line
//   --pid-file FILE    the process id
//   --ignore-quit      "quit" does not end the engine
//   --ignore-eof       the end of input does not end the engine either
//                      (it then ends by itself after 60 s)
//   --dir DIR          relative file names of the options above are taken
//                      inside DIR (the engine runs in its own program's
//                      directory, and the adapter's command line is short)
// Unknown arguments are kept (they show up in --args-file) and ignored.
//
// Script: one rule per line, blank lines and lines starting with '#'
// ignored:
//   TRIGGER => ACTION ; ACTION ; ...
// TRIGGER is the first word of a received line (for example "protover",
// "go", "ping", "." or "?"), or "start" (run once at start-up) or "eof"
// (run at the end of input). Every rule whose trigger matches runs, in file
// order. Actions:
//   say TEXT    write TEXT as one line; $1..$9 are replaced by words 2..10
//               of the received line ("ping => say pong $1")
//   wait MS     pause the action runner for MS milliseconds
//   quit        end the engine (exit status 0)
//   exit N      end the engine with exit status N
// Actions run on their own thread, one after the other, so input keeps being
// read and recorded while a rule waits. Without a rule, "quit" ends the
// engine (unless --ignore-quit) and the end of input ends it (unless
// --ignore-eof); nothing else is answered.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Rule {
    std::string trigger;
    std::vector<std::string> actions;
};

std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
std::mutex outputMutex;
std::ofstream recordFile;
std::ofstream transcriptFile;

std::mutex queueMutex;
std::condition_variable queueSignal;
std::deque<std::pair<std::vector<std::string>, std::vector<std::string>>> queue;

long long elapsedMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 startTime)
        .count();
}

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    std::string word;
    while (in >> word) result.push_back(word);
    return result;
}

void transcript(char direction, const std::string& line) {
    if (!transcriptFile) return;
    transcriptFile << elapsedMs() << ' ' << direction << ' ' << line << '\n';
    transcriptFile.flush();
}

void say(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    transcript('<', line);
}

[[noreturn]] void endEngine(int status = 0) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fflush(stdout);
    if (recordFile) recordFile.flush();
    if (transcriptFile) transcriptFile.flush();
    std::_Exit(status);
}

std::string substitute(const std::string& text, const std::vector<std::string>& received) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            size_t index = static_cast<size_t>(text[i + 1] - '0');
            if (index < received.size()) out += received[index];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

void runActions(const std::vector<std::string>& actions, const std::vector<std::string>& received) {
    for (const std::string& action : actions) {
        if (action.rfind("say ", 0) == 0) {
            say(substitute(action.substr(4), received));
        } else if (action.rfind("wait ", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(action.c_str() + 5)));
        } else if (action == "quit") {
            endEngine();
        } else if (action.rfind("exit ", 0) == 0) {
            endEngine(std::atoi(action.c_str() + 5));
        }
    }
}

void actionRunner() {
    for (;;) {
        std::unique_lock<std::mutex> lock(queueMutex);
        queueSignal.wait(lock, [] { return !queue.empty(); });
        auto job = queue.front();
        queue.pop_front();
        lock.unlock();
        runActions(job.first, job.second);
    }
}

void trigger(const std::vector<Rule>& rules, const std::string& name,
             const std::vector<std::string>& received) {
    for (const Rule& rule : rules) {
        if (rule.trigger != name) continue;
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.emplace_back(rule.actions, received);
        queueSignal.notify_one();
    }
}

// Waits until the action runner has nothing left to do (bounded).
void drainActions() {
    for (int i = 0; i < 3000; ++i) {
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (queue.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<Rule> readScript(const std::string& fileName) {
    std::vector<Rule> rules;
    std::ifstream in(fileName);
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t arrow = line.find("=>");
        if (arrow == std::string::npos) continue;
        Rule rule;
        rule.trigger = trim(line.substr(0, arrow));
        std::string rest = line.substr(arrow + 2);
        size_t start = 0;
        while (start <= rest.size()) {
            size_t semicolon = rest.find(';', start);
            if (semicolon == std::string::npos) semicolon = rest.size();
            std::string action = trim(rest.substr(start, semicolon - start));
            if (!action.empty()) rule.actions.push_back(action);
            start = semicolon + 1;
        }
        rules.push_back(rule);
    }
    return rules;
}

}  // namespace

int main(int argc, char** argv) {
    std::string recordName, transcriptName, scriptName, argsFile, pidFile, dir;
    bool ignoreQuit = false, ignoreEof = false;
    const std::pair<const char*, std::string*> valueOptions[] = {
        {"--record", &recordName},  {"--transcript", &transcriptName}, {"--script", &scriptName},
        {"--args-file", &argsFile}, {"--pid-file", &pidFile},          {"--dir", &dir},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--ignore-quit") ignoreQuit = true;
        if (arg == "--ignore-eof") ignoreEof = true;
        for (const auto& [flag, value] : valueOptions) {
            if (arg == flag) *value = i + 1 < argc ? argv[++i] : "";
        }
    }
    for (std::string* name : {&recordName, &transcriptName, &scriptName, &argsFile, &pidFile}) {
        if (!name->empty() && (*name)[0] != '/' && !dir.empty()) *name = dir + "/" + *name;
    }
    if (!recordName.empty()) recordFile.open(recordName);
    if (!transcriptName.empty()) transcriptFile.open(transcriptName);
    if (!argsFile.empty()) {
        std::ofstream out(argsFile);
        char cwd[4096];
        out << (getcwd(cwd, sizeof cwd) ? cwd : "?") << '\n';
        for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    }
    if (!pidFile.empty()) std::ofstream(pidFile) << getpid() << '\n';

    std::vector<Rule> rules = scriptName.empty() ? std::vector<Rule>{} : readScript(scriptName);
    std::thread(actionRunner).detach();
    trigger(rules, "start", {"start"});

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        {
            std::lock_guard<std::mutex> lock(outputMutex);
            if (recordFile) {
                recordFile << line << '\n';
                recordFile.flush();
            }
            transcript('>', line);
        }
        std::vector<std::string> received = words(line);
        if (received.empty()) continue;
        trigger(rules, received[0], received);
        if (received[0] == "quit" && !ignoreQuit) {
            drainActions();
            endEngine();
        }
    }
    trigger(rules, "eof", {"eof"});
    drainActions();
    if (ignoreEof) std::this_thread::sleep_for(std::chrono::seconds(60));
    endEngine();
}
