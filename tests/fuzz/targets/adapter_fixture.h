// The adapter's settings and features back at their start values before every
// input, the lines for the interface discarded, no engine running (what
// would go to it is dropped) and no program that could be started: the
// desktop opener of the "Help" option is not on the search path.
#pragma once

#include <cstdlib>

#include "config/adapter_config.h"
#include "process/engine_features.h"
#include "uci/interface_output.h"

namespace fuzz {

inline void isolateAdapter() {
    setenv("PATH", "/nonexistent", 1);
    setInterfaceWriter([](const std::string&) {});
}

inline void resetAdapter() {
    adapterConfig.reset();
    engineFeatures.reset();
}

}  // namespace fuzz
