// The engine's "feature" declarations: remembered and answered "accepted".
#pragma once

#include <functional>
#include <string>

#include "config/adapter_config.h"
#include "process/engine_features.h"

// Every item is answered through send ("accepted <key>"); the features the
// adapter acts on set features or the matching settings.
void handleFeatureLine(const std::string& line, AdapterConfig& config, EngineFeatures& features,
                       const std::function<void(const std::string&)>& send);
// The same on the process-wide settings and link (see instances.cpp).
void handleFeatureLine(const std::string& line,
                       const std::function<void(const std::string&)>& send);
