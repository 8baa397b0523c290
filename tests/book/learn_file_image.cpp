/*
 * Keeps a learn file as a plain byte vector and assembles each number byte by byte, so neither the
 * host's byte order nor struct padding matters. A record's position comes from offset(), and a key
 * search goes through slotOf(), on which valueOf() rests. Key and value access uses at(), so
 * asking a shortened image for a record past its end throws std::out_of_range.
 */
#include "learn_file_image.h"

#include <fstream>

LearnFileImage::LearnFileImage() : bytes_(Bytes, 0) {}

LearnFileImage LearnFileImage::read(const std::string& path) {
    LearnFileImage image;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    image.bytes_.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(image.bytes_.data()), size);
    return image;
}

bool LearnFileImage::write(const std::string& path) const {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes_.data()),
               static_cast<std::streamsize>(bytes_.size()));
    return static_cast<bool>(file);
}

uint64_t LearnFileImage::storedKey(int side, std::size_t slot) const {
    uint64_t key = 0;
    // Starts at the record's byte 5 and shifts it up, so byte 0 ends as the lowest: the reverse of
    // the order in put().
    for (int i = 5; i >= 0; --i) key = key << 8 | bytes_.at(offset(side, slot) + i);
    return key;
}

int16_t LearnFileImage::value(int side, std::size_t slot) const {
    const std::size_t at = offset(side, slot) + 8;
    // The cast to 16 bits restores the sign: bytes FB FF give 65531 as an int, then -5.
    return static_cast<int16_t>(bytes_.at(at) | bytes_.at(at + 1) << 8);
}

void LearnFileImage::put(int side, std::size_t slot, uint64_t hashKey, int16_t value) {
    const std::size_t at = offset(side, slot);
    for (int i = 0; i < 6; ++i)
        bytes_.at(at + i) = static_cast<unsigned char>(hashKey >> (16 + 8 * i));
    bytes_.at(at + 8) = static_cast<unsigned char>(value & 0xFF);
    bytes_.at(at + 9) = static_cast<unsigned char>((value >> 8) & 0xFF);
}

std::optional<std::size_t> LearnFileImage::slotOf(int side, uint64_t hashKey) const {
    const std::size_t home = hashKey & (Slots - 1);
    const std::size_t candidates[] = {home,     home & 1,  home & 2,  home & 4,
                                      home & 8, home & 16, home & 32, home & 64};
    for (std::size_t slot : candidates) {
        if (storedKey(side, slot) == hashKey >> 16) return slot;
    }
    return std::nullopt;
}

int16_t LearnFileImage::valueOf(int side, uint64_t hashKey) const {
    const auto slot = slotOf(side, hashKey);
    return slot ? value(side, *slot) : 0;
}

int LearnFileImage::learnedCount() const {
    int count = 0;
    const unsigned char* record = bytes_.data();
    // The bound skips a partial record at the end, whose value bytes may be absent.
    for (std::size_t at = 0; at + 12 <= bytes_.size(); at += 12)
        count += (record[at + 8] | record[at + 9]) != 0;
    return count;
}
