// The "Help" button: opens the help document "Relayo.html".
#pragma once

inline constexpr const char* kHelpDocument = "Relayo.html";

// Opens "Relayo.html" of the current directory, beside the program or in an
// installation's documentation directory with the desktop's opener; does
// nothing when there is no opener or no document. Not reported.
void openHelp();
