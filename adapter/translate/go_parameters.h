// The parameters of one UCI "go" command.
#pragma once

#include <string>

struct GoParameters {
    int wtime = -1;
    int btime = -1;
    int winc = -1;
    int binc = -1;
    int movestogo = -1;
    int depth = -1;
    int movetime = -1;
    int nodes = -1;
    int mate = -1;  // moves
    bool ponder = false;
    bool infinite = false;
    bool searchmoves = false;  // the search was to be restricted to some moves
};

// Numbers saturate at the int range; a keyword without its number keeps the
// field unset.
GoParameters parseGoParameters(const std::string& line);
