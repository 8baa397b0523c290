// The "Help" button: opens the help document "Relayo.html".
#pragma once

inline constexpr const char* kHelpDocument = "Relayo.html";

#include <string>

// Opens "Relayo.html" of the current directory, beside the program or in an
// installation's documentation directory with the desktop's opener. Returns
// empty when it did, otherwise what went wrong (the places looked in when
// there is no document).
std::string openHelp();
