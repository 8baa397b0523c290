// Loading and saving the learn file. Both directions go through a buffer of
// whole records, so that 12.6 MB cost a few hundred system calls rather
// than one per record; the bytes are the same either way.
#include "book/learn_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_replace.h"
#include "platform/large_file.h"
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

// Writes the table over the file itself, from its first byte. Returns 0 or
// the error.
int writeInPlace(const char* target) {
    std::FILE* file = openInPlace(target);
    if (file == nullptr) return lastError();
    errno = 0;
    int error = writeRecords(file) ? 0 : lastError();
    if (setStreamFileSize(file, LearnFileBytes) != 0 && error == 0) error = lastError();
    if (commitAndClose(file) != 0 && error == 0) error = lastError();
    return error;
}

// Writes the table to a temporary file beside the target, which then
// replaces it; in place when no temporary file can be made there (a
// directory the user may not write, for one). Returns 0 or the error.
int writeThroughTemporary(const char* target) {
    char temporary[4096];
    std::FILE* file = nullptr;
    if (temporaryNameBeside(target, temporary, sizeof temporary))
        file = createTemporaryFor(target, temporary);
    if (file == nullptr) return writeInPlace(target);
    // The first failure decides the message: the write, the flush to the
    // disk, or the rename.
    errno = 0;
    int error = writeRecords(file) ? 0 : lastError();
    if (commitAndClose(file) != 0 && error == 0) error = lastError();
    if (error == 0 && replaceFileWith(temporary, target) != 0) error = lastError();
    if (error != 0) std::remove(temporary);
    return error;
}

// The bytes of an open file, -1 when they cannot be found.
int64_t fileBytes(std::FILE* file) {
    if (!seekLargeFile(file, 0, SEEK_END)) return -1;
    const int64_t bytes = tellLargeFile(file);
    return seekLargeFile(file, 0, SEEK_SET) ? bytes : -1;
}

// Renames the file to "<file>.bad", or the first free "<file>.bad.<n>", so
// that nothing of it is lost. Returns 0, or the error of the rename.
int putAside(const char* target, char* aside, std::size_t size) {
    for (int n = 0; n < 1000; ++n) {
        const int length = n == 0 ? std::snprintf(aside, size, "%s.bad", target)
                                  : std::snprintf(aside, size, "%s.bad.%d", target, n);
        if (length < 0 || static_cast<std::size_t>(length) >= size) return ENAMETOOLONG;
        if (std::FILE* taken = std::fopen(aside, "rb")) {
            std::fclose(taken);
            continue;
        }
        return std::rename(target, aside) == 0 ? 0 : lastError();
    }
    return EEXIST;
}

// The learn file opened for reading, created empty when missing; a file of
// another size than a learn file's is no learn file of this program (or a
// damaged one) and is put aside first. Null, with the message printed, when
// the book has to stay off: a file that exists but cannot be read, or one
// of the wrong size that cannot be put aside, is never overwritten.
std::FILE* openForLoad(const char* fileName, bool& usable) {
    usable = false;
    char target[4096];
    int error = followLinks(fileName, target, sizeof target) ? 0 : ELOOP;
    std::FILE* file = error == 0 ? openLargeFile(target) : nullptr;
    if (file == nullptr && error == 0) error = lastError();
    if (file != nullptr) {
        const int64_t bytes = fileBytes(file);
        if (bytes == LearnFileBytes) {
            usable = true;
            return file;
        }
        std::fclose(file);
        char aside[sizeof target + 16];
        if ((error = putAside(target, aside, sizeof aside)) != 0) {
            std::printf(
                "Book: the learn file %s has %lld bytes instead of %d and cannot be "
                "renamed (%s): the book is off.\n",
                fileName, static_cast<long long>(bytes), LearnFileBytes, std::strerror(error));
            return nullptr;
        }
        std::printf(
            "Book: the learn file %s has %lld bytes instead of %d: it is kept as %s, "
            "and the book starts empty.\n",
            fileName, static_cast<long long>(bytes), LearnFileBytes, aside);
        error = ENOENT;
    }
    if (error != ENOENT) {
        std::printf("Book: cannot read the learn file %s (%s): the book is off.\n", fileName,
                    std::strerror(error));
        return nullptr;
    }
    usable = true;
    std::fflush(stdout);
    if (saveLearnFile(fileName) != 0) return nullptr;
    std::printf("Created empty learn file.\n\n");
    return openLargeFile(target);
}

}  // namespace

int32_t saveLearnFile(const char* fileName) {
    char target[4096];
    if (!followLinks(fileName, target, sizeof target)) {
        reportSaveFailure(fileName, ELOOP);
        return -1;
    }
    // A file the user has made read-only is not replaced behind its back.
    int error = writeAccessError(target);
    if (error == 0) {
        // A request to end the program waits for the save (see termination.h).
        holdTermination();
        // Further names of the file would keep the old content after a
        // replacement: such a file is written in place.
        error = hasOtherNames(target) ? writeInPlace(target) : writeThroughTemporary(target);
        releaseTermination();
    }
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
    bool usable = false;
    std::FILE* file = openForLoad(fileName, usable);
    if (!usable) {
        std::fflush(stdout);
        freeBookTable();
        return -1;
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

void removeStaleLearnTemporaries(const char* fileName) {
    char target[4096];
    if (followLinks(fileName, target, sizeof target)) removeStaleTemporaries(target);
}
