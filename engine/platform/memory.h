// The machine's memory, for sizing the engine's tables.
#pragma once

#include <cstdint>

// Bytes of physical memory, or 0 when the system does not tell.
std::int64_t physicalMemoryBytes();
