// Reading a compressed table file back through the engine's own decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The table the engine's decoder reads from the bytes of a compressed file
// (written to a temporary file first), or nothing when it refuses the file or
// a block.
std::optional<std::vector<uint8_t>> readWithEngineDecoder(const std::vector<uint8_t>& file);
