// Opening a document with the desktop's opener program ("xdg-open"), when
// the system has one; started without a shell, the path as one argument.
#pragma once

#include <string>

// Returns true when an opener was started; false when there is none.
bool openDocument(const std::string& path);
