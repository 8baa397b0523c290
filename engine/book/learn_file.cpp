// Loading and saving the learn file. Both directions go through a buffer of
// whole records, so that 12.6 MB cost a few hundred system calls rather
// than one per record; the bytes are the same either way.
#include "book/learn_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_replace.h"
#include "platform/termination.h"

namespace {

// Slots (record pairs) moved per read or write.
constexpr int32_t SlotsPerChunk = 2048;
constexpr int32_t ChunkBytes = SlotsPerChunk * 2 * LearnRecordBytes;
unsigned char chunk[ChunkBytes];

void putLittleEndian(unsigned char* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t getLittleEndian(const unsigned char* at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

void encodeRecord(const BookEntry& entry, unsigned char* record) {
    putLittleEndian(record, storedKey(entry), 6);
    putLittleEndian(record + 6, entry.spare1, 2);
    putLittleEndian(record + 8, static_cast<uint16_t>(entry.value), 2);
    putLittleEndian(record + 10, entry.spare2, 2);
}

void decodeRecord(const unsigned char* record, BookEntry& entry) {
    const uint64_t key = getLittleEndian(record, 6);
    entry.keyLow = static_cast<uint32_t>(key);
    entry.keyHigh = static_cast<uint16_t>(key >> 32);
    entry.spare1 = static_cast<uint16_t>(getLittleEndian(record + 6, 2));
    entry.value = static_cast<int16_t>(getLittleEndian(record + 8, 2));
    entry.spare2 = static_cast<uint16_t>(getLittleEndian(record + 10, 2));
}

// What a load has seen: entries with a value, and the signed value of
// largest magnitude (the first one met on a tie).
struct LoadSummary {
    int32_t learned = 0;
    int32_t highest = 0;

    void see(int32_t value) {
        if (value != 0) ++learned;
        if (std::abs(value) > std::abs(highest)) highest = value;
    }
};

// Reads the records the file holds, at most the whole table; a short file
// leaves the rest empty (a final partial record is not used).
void readRecords(std::FILE* file, LoadSummary& summary) {
    for (int32_t first = 0; first < BookSlots; first += SlotsPerChunk) {
        const std::size_t records = std::fread(chunk, LearnRecordBytes, SlotsPerChunk * 2, file);
        for (std::size_t r = 0; r < records; ++r) {
            BookEntry& entry = bookTable.side[r % 2][first + static_cast<int32_t>(r / 2)];
            decodeRecord(chunk + r * LearnRecordBytes, entry);
            summary.see(entry.value);
        }
        if (records < static_cast<std::size_t>(SlotsPerChunk * 2)) return;
    }
}

bool writeRecords(std::FILE* file) {
    for (int32_t first = 0; first < BookSlots; first += SlotsPerChunk) {
        for (int32_t i = 0; i < SlotsPerChunk; ++i) {
            unsigned char* pair = chunk + i * 2 * LearnRecordBytes;
            encodeRecord(bookTable.side[0][first + i], pair);
            encodeRecord(bookTable.side[1][first + i], pair + LearnRecordBytes);
        }
        if (std::fwrite(chunk, 1, ChunkBytes, file) != static_cast<std::size_t>(ChunkBytes))
            return false;
    }
    return true;
}

// errno after a failed call, or a general input/output error when the
// call did not say why.
int lastError() {
    return errno != 0 ? errno : EIO;
}

void reportSaveFailure(const char* fileName, int error) {
    std::printf("Book: cannot write the learn file %s (%s); the table is kept in memory only.\n",
                fileName, std::strerror(error));
    std::fflush(stdout);
}

}  // namespace

int32_t saveLearnFile(const char* fileName) {
    char temporary[4096];
    if (!temporaryNameBeside(fileName, temporary, sizeof temporary)) {
        reportSaveFailure(fileName, ENAMETOOLONG);
        return -1;
    }
    // A request to end the program waits for the save (see termination.h).
    holdTermination();
    std::FILE* file = std::fopen(temporary, "wb");
    int error = file == nullptr ? lastError() : 0;
    if (file != nullptr) {
        // The first failure decides the message: the write, the flush to
        // the disk, or the rename.
        errno = 0;
        if (!writeRecords(file)) error = lastError();
        if (commitAndClose(file) != 0 && error == 0) error = lastError();
        if (error == 0 && replaceFileWith(temporary, fileName) != 0) error = lastError();
        if (error != 0) std::remove(temporary);
    }
    releaseTermination();
    if (error != 0) {
        reportSaveFailure(fileName, error);
        return -1;
    }
    return 0;
}

int32_t loadLearnFile(const char* fileName) {
    if (allocateBookTable() != 0) {
        std::printf("Not enough memory for the learn/book table: the book is off.\n");
        std::fflush(stdout);
        return -1;
    }
    std::printf("Created space for %d learn/book table entries. \n", 2 * BookSlots);
    std::fflush(stdout);
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr && saveLearnFile(fileName) == 0) {
        std::printf("Created empty learn file.\n\n");
        file = std::fopen(fileName, "rb");
    }
    LoadSummary summary;
    if (file != nullptr) {
        readRecords(file, summary);
        std::fclose(file);
    }
    std::printf("Book: Learned positions: %d \n", summary.learned);
    std::printf("Book: Highest value    : %d \n\n", summary.highest);
    std::fflush(stdout);
    if (summary.highest > 20000) weedBook();
    return 0;
}
