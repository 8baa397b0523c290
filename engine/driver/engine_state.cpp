// The one engine state record of the program.
#include "driver/engine_state.h"

EngineState engineState;
