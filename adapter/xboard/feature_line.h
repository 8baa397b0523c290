// The engine's "feature" declarations: remembered and answered "accepted".
#pragma once

#include <functional>
#include <string>

// Every item is answered through send ("accepted <key>").
void handleFeatureLine(const std::string& line,
                       const std::function<void(const std::string&)>& send);
