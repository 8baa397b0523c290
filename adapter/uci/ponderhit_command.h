// The UCI "ponderhit" command: the ordinary "go" the interface would have
// sent, built from what the "go ponder" before it gave.
#pragma once

#include <string>

// The "go" line handed to the search translation for a ponder hit (also
// clears ponderMovesToGo and the ponder clock as it reads them).
std::string ponderhitGoLine();
void handlePonderhitCommand();
