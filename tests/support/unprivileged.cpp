// Programs run as nobody through runuser.
#include "unprivileged.h"

#include <pwd.h>
#include <unistd.h>

namespace {

// Absolute paths, so the check in whyNobodyCannotRun and the command from asNobody mean the same
// files whatever PATH holds.
const char* const runuser = "/usr/sbin/runuser";
const char* const env = "/usr/bin/env";

}  // namespace

std::string whyNobodyCannotRun() {
    if (geteuid() != 0) return "the tests do not run as root, so they cannot become nobody";
    if (getpwnam("nobody") == nullptr) return "there is no user nobody";
    if (access(runuser, X_OK) != 0 || access(env, X_OK) != 0)
        return std::string(runuser) + " or " + env + " is missing";
    return "";
}

std::vector<std::string> asNobody(const std::vector<std::string>& environment,
                                  const std::string& program) {
    // The "--" ends runuser's own options, so a "-u" among the environment words reaches env:
    // {"-u", "HOME", "A=1"} gives runuser -u nobody -- env -u HOME A=1 program.
    std::vector<std::string> command{runuser, "-u", "nobody", "--", env};
    command.insert(command.end(), environment.begin(), environment.end());
    // Last, because env takes the first word that is neither option nor setting as the program.
    command.push_back(program);
    return command;
}

bool giveToNobody(const std::string& path) {
    const passwd* nobody = getpwnam("nobody");
    // False when the user is missing or chown fails; the null test must come before the ids are
    // read.
    return nobody != nullptr && chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}
