// The engine's "feature" declarations: remembered and answered "accepted".
#pragma once

#include <string>

void handleFeatureLine(const std::string& line);
