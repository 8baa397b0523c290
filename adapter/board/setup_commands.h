// The xboard commands that give an engine a non-standard start position.
#pragma once

#include <string>

// How the position reaches the engine: setboard (0), edit (1), cb-edit (2).
enum SetupMode : int {
    SetupSetboard = 0,
    SetupEdit = 1,
    SetupCbEdit = 2,
};

// With setboard: "setboard <fen>". With edit or cb-edit: the edit-mode
// sequence that clears the engine's board and places every piece; with
// Black to move, White's a2-a3 first puts Black on move (in algebraic form
// when the engine reads san, after "usermove " when it wants that prefix).
std::string setupCommands(int editMode, const std::string& fen, bool engineUsesUsermove,
                          bool engineUsesSan);
