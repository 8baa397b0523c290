// The tests' own reading and writing of the learn file, independent of the
// engine's code: 1,048,576 records of 12 bytes, record 2i for slot i of the
// White-to-move array and 2i+1 for the Black-to-move array; bytes 0-5 the
// key's bits 16-63, bytes 8-9 the signed value, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LearnFileImage {
  public:
    static constexpr std::size_t Slots = 524288;
    static constexpr std::size_t Bytes = Slots * 2 * 12;

    // An image of empty records.
    LearnFileImage();
    // The bytes of a file (empty when it cannot be read).
    static LearnFileImage read(const std::string& path);
    bool write(const std::string& path) const;

    const std::vector<unsigned char>& bytes() const { return bytes_; }
    uint64_t storedKey(int side, std::size_t slot) const;
    int16_t value(int side, std::size_t slot) const;
    // Stores the record of a full hash key (its bits 16-63) at a slot.
    void put(int side, std::size_t slot, uint64_t hashKey, int16_t value);

    // The slot that holds the key: the first of the candidates h, h&1, h&2,
    // ..., h&64 (h the key's low 19 bits) whose stored key matches.
    std::optional<std::size_t> slotOf(int side, uint64_t hashKey) const;
    // The value stored for the key, 0 when none.
    int16_t valueOf(int side, uint64_t hashKey) const;
    // Records whose value is not 0.
    int learnedCount() const;

  private:
    std::size_t offset(int side, std::size_t slot) const { return (2 * slot + side) * 12; }
    std::vector<unsigned char> bytes_;
};
