// The adapter's own "bestmove", for a search the engine does not answer.
#pragma once

// Stops the engine clock and sends "bestmove <move>": the remembered best
// move, else the remembered ponder move, when legal in the interface's
// position; else the first legal move; "e2e4" when the position has no
// legal move. Thinking output is suppressed and the search state is Idle
// from before the line is written.
void fallbackBestmove();
