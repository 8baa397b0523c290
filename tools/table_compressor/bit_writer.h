// Appends numbers to a byte stream most significant bit first, as the
// compressed table format reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace emd {

class BitWriter {
  public:
    // Appends the low `bits` bits of value (0 to 32 bits).
    void write(uint32_t value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if (used_ == 0) bytes_.push_back(0);
            if ((value >> bit) & 1) bytes_.back() |= static_cast<uint8_t>(0x80u >> used_);
            used_ = (used_ + 1) & 7;
        }
    }
    // The bytes, the last one padded with zero bits.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    int used_ = 0;  // bits used in the last byte, 0 when it is full
};

}  // namespace emd
