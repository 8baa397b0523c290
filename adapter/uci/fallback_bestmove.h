// The adapter's own "bestmove", for a search the engine does not answer.
#pragma once

#include <string>

// The move the adapter answers with: the remembered best move, else the
// remembered ponder move, when legal in the interface's position; else the
// first legal move; "e2e4" when the position has no legal move.
std::string fallbackMoveText();

// Stops the engine clock, sends "bestmove <move>", suppresses further
// thinking output and makes the search state Idle.
void fallbackBestmove();
