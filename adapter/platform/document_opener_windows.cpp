// Opening a document with the program the desktop associates with its type.
#include "platform/document_opener.h"

#include <windows.h>
// After windows.h, whose definitions it needs.
#include <shellapi.h>

bool openDocument(const std::string& path) {
    // Values above 32 mean success.
    const HINSTANCE result =
        ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}
