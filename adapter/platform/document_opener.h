// Opening a document with the desktop's handler for its type: ShellExecute
// on Windows, the "xdg-open" program on Linux when the system has one
// (started without a shell, the path as one argument).
#pragma once

#include <string>

// Returns true when the handler was started; false when there is none.
bool openDocument(const std::string& path);
