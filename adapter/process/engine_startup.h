// Starting the engine, for the tests that drive the adapter inside their
// own process: the process-wide link's start-up (EngineLink::start) and
// its parts (see instances.cpp).
#pragma once

#include <functional>
#include <string>

#include "process/engine_link.h"

std::string engineCommandLine();
void setEngineLineHandler(std::function<bool(const std::string&)> handler);
bool startEngine();
const std::string& startFailureReason();
extern LineReader& engineReader;
