// The quit sequence: move now or leave analysis, "quit", and the end of the
// engine process (by force after 5000 ms with TerminateHard).
#pragma once

void quitEngine();
