// The "Help" button.
#include "options/help_document.h"

#include <unistd.h>

#include <string>

#include "platform/document_opener.h"

namespace {

std::string currentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

std::string programDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool fileExists(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

}  // namespace

// The document is looked for in the current directory (where interfaces
// normally start the adapter) and then beside the program, where the build
// puts it. A missing document opens nothing.
void openHelp() {
    std::string path = currentDirectory() + "/" + kHelpDocument;
    if (!fileExists(path)) {
        std::string besideProgram = programDirectory();
        if (besideProgram.empty()) return;
        path = besideProgram + "/" + kHelpDocument;
        if (!fileExists(path)) return;
    }
    openDocument(path);
}
