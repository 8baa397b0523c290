/*
 * Loads one table of a class into memory, trying the candidate names in order until a file opens.
 * The place of that name in the list picks the reader: plain bytes for the first, block decoding
 * for the others. Both readers report through the same TableRead, so a caller tells a missing file
 * (empty path) from an unreadable one (path and error set).
 */
#include "table_reading.h"

#include <algorithm>
#include <memory>

#include "platform/table_file.h"
#include "tablebase/compressed_table.h"
#include "tablebase/tb_classes.h"

namespace tbgen {

namespace {

// An empty directory leaves the bare name, and a directory that already ends in a separator gets
// no second one.
std::string joined(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return endsDirectoryName(directory.back()) ? directory + name
                                               : directory + DirectorySeparator + name;
}

// A table file that closes itself.
struct OpenFile {
    // Null when the file did not open; the destructor then has nothing to close.
    TableFile* file;
    explicit OpenFile(const std::string& path) : file(openTableFile(path.c_str())) {}
    ~OpenFile() {
        if (file) closeTableFile(file);
    }
    // A copy would close the same handle a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

bool readPlain(TableFile* file, uint32_t expected, TableRead& read) {
    const int64_t size = tableFileSize(file);
    if (size != static_cast<int64_t>(expected)) {
        read.error = "holds " + std::to_string(size) + " bytes, not " + std::to_string(expected);
        return false;
    }
    read.entries.resize(expected);
    bool failed = false;
    // A short read counts as a failure too, since the count must match exactly.
    if (!seekTableFile(file, 0) ||
        readTableFile(file, read.entries.data(), expected, failed) != expected) {
        read.error = "read error";
        return false;
    }
    return true;
}

// Once the decoder is open, failures clear `good` instead of returning, so that each path reaches
// freeBlockDecoder at the end.
bool readCompressed(TableFile* file, uint32_t expected, TableRead& read) {
    BlockDecoder* decoder = nullptr;
    if (const int32_t code = openCompressedTable(file, decoder); code != 0) {
        // The low eight bits select the message; an unlisted code is printed whole.
        read.error = (code & 255) == TableReadError     ? "read error"
                     : (code & 255) == TableBroken      ? "file broken"
                     : (code & 255) == TableOutOfMemory ? "out of memory"
                                                        : "error " + std::to_string(code);
        return false;
    }
    // Block k is copied to offset k * MaxBlockBytes below, which is right only for blocks of that
    // size.
    bool good = decoder->blockSize == MaxBlockBytes;
    if (!good) read.error = "unsupported block size " + std::to_string(decoder->blockSize);
    if (good && decodedTableBytes(*decoder) != expected) {
        read.error = "holds " + std::to_string(decodedTableBytes(*decoder)) + " entries, not " +
                     std::to_string(expected);
        good = false;
    }
    if (good) {
        read.entries.resize(expected);
        auto context = std::make_unique<DecodeContext>();
        std::vector<uint8_t> block(MaxBlockBytes + BlockSlackBytes);
        for (uint32_t k = 0; k < decoder->blockCount && good; ++k) {
            good = decodeBlock(*decoder, file, k, *context, block.data());
            if (good)
                std::copy_n(block.begin(), blockBytes(*decoder, k),
                            read.entries.data() + static_cast<size_t>(k) * MaxBlockBytes);
            else
                read.error = "block " + std::to_string(k) + " does not decode";
        }
    }
    freeBlockDecoder(decoder);
    return good;
}

}  // namespace

// The plain name has to stay first: readTable takes index 0 as plain and the rest as compressed.
std::vector<std::string> tableFileNames(int id, int side) {
    const std::string base = tbClasses[id].signature;
    const std::string ending = side == 0 ? "nbw" : "nbb";
    return {base + "." + ending, base + "." + ending + ".emd", base + "_" + ending + ".emd",
            base + ending + ".emd"};
}

TableRead readTable(const std::string& directory, int id, int side) {
    TableRead read;
    const std::vector<std::string> names = tableFileNames(id, side);
    for (size_t n = 0; n < names.size(); ++n) {
        const std::string path = joined(directory, names[n]);
        OpenFile file(path);
        // Only a name that does not open leads on to the next; a file that opens but fails to read
        // ends the search.
        if (!file.file) continue;
        read.path = path;
        const uint32_t expected = tbClasses[id].expectedEntries[side];
        const bool good = n == 0 ? readPlain(file.file, expected, read)
                                 : readCompressed(file.file, expected, read);
        // Drops what a failed read had already filled in.
        if (!good) read.entries.clear();
        return read;
    }
    return read;
}

}  // namespace tbgen
