// Opening a document with "xdg-open", found on PATH, started without a
// shell and not waited for (a double fork leaves no child to reap).
#include "platform/document_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/command_line.h"

bool openDocument(const std::string& path) {
    std::string opener = findExecutableOnPath("xdg-open");
    if (opener.empty()) return false;
    pid_t first = fork();
    if (first < 0) return false;
    if (first == 0) {
        if (fork() == 0) {
            // The opener must not talk on the interface's pipes.
            int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, 0);
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            setsid();
            char* const argv[] = {const_cast<char*>(opener.c_str()),
                                  const_cast<char*>(path.c_str()), nullptr};
            execv(opener.c_str(), argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(first, &status, 0);
    return true;
}
