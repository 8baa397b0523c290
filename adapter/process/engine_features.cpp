// The engine's declared features and their initial values.
#include "process/engine_features.h"

EngineFeatures engineFeatures;

void EngineFeatures::reset() {
    san = false;
    usermove = false;
    colors = true;
    time = true;
    ping = false;
    nps = false;
    waitingForDone = false;
    doneDeclared = false;
}
