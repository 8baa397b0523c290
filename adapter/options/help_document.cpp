// The "Help" button.
#include "options/help_document.h"

#include <unistd.h>

#include <string>

#include "platform/document_opener.h"
#include "platform/file_paths.h"

namespace {

bool fileExists(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

}  // namespace

// The document is looked for in the current directory (where interfaces
// normally start the adapter) and then beside the program, where the build
// puts it. A missing document opens nothing.
void openHelp() {
    std::string here = currentDirectory();
    std::string path = (here.empty() ? std::string(".") : here) + "/" + kHelpDocument;
    if (!fileExists(path)) {
        std::string besideProgram = programDirectory();
        if (besideProgram.empty()) return;
        path = besideProgram + "/" + kHelpDocument;
        if (!fileExists(path)) return;
    }
    openDocument(path);
}
