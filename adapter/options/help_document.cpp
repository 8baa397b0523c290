// The "Help" button.
#include "options/help_document.h"

#include <string>
#include <vector>

#include "platform/document_opener.h"
#include "platform/file_paths.h"

// The document is looked for in the current directory (where interfaces
// normally start the adapter), then beside the program, where the build
// puts it, and then in the documentation directory of an installation
// (<prefix>/share/doc/relayo beside <prefix>/bin).
std::string openHelp() {
    const std::string here = currentDirectory();
    std::vector<std::string> candidates{
        joinPath(here.empty() ? std::string(".") : here, kHelpDocument)};
    const std::string besideProgram = programDirectory();
    if (!besideProgram.empty()) {
        candidates.push_back(joinPath(besideProgram, kHelpDocument));
        candidates.push_back(
            joinPath(besideProgram, std::string("../share/doc/relayo/") + kHelpDocument));
    }
    std::string tried;
    for (const std::string& path : candidates) {
        if (fileExists(path)) {
            if (openDocument(path)) return "";
            return "no program to open " + path + " with";
        }
        tried += (tried.empty() ? "" : ", ") + path;
    }
    return std::string("no help page ") + kHelpDocument + ": looked for " + tried;
}
