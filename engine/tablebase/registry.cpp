#include "tablebase/registry.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

TablebaseRegistry tablebaseRegistry;

namespace {

// The material map: an open-addressing table keyed by the ten men counts,
// two bits each (a class has at most three men of a kind).
constexpr int32_t MaterialSlots = 1024;
constexpr int32_t MaxMenOfAKind = 3;
constexpr int32_t MaxMenBesideKings = 4;

struct MaterialSlot {
    uint32_t key;  // counts + 1, 0 for an empty slot
    int32_t id;
};
MaterialSlot materialMap[MaterialSlots];

// The key of a material, or 0 when the map cannot hold it.
uint32_t materialKey(const int32_t counts[2][TbKinds]) {
    uint32_t key = 0;
    int32_t men = 0;
    for (int32_t colour = 0; colour < 2; ++colour) {
        for (int32_t kind = 0; kind < TbKinds; ++kind) {
            const int32_t count = counts[colour][kind];
            if (count < 0 || count > MaxMenOfAKind) return 0;
            men += count;
            key = key << 2 | static_cast<uint32_t>(count);
        }
    }
    return men <= MaxMenBesideKings ? key + 1 : 0;
}

uint32_t materialHome(uint32_t key) {
    return (key * 2654435761u) >> 22;  // 10 bits
}

// The slot that holds key, or the empty one where it would go; -1 when the
// map is full.
int32_t materialSlot(uint32_t key) {
    for (uint32_t probe = 0, at = materialHome(key); probe < MaterialSlots;
         ++probe, at = (at + 1) % MaterialSlots)
        if (materialMap[at].key == key || materialMap[at].key == 0) return static_cast<int32_t>(at);
    return -1;
}

bool insertMaterial(const int32_t counts[2][TbKinds], int32_t id) {
    const uint32_t key = materialKey(counts);
    const int32_t slot = key == 0 ? -1 : materialSlot(key);
    if (slot < 0) return false;
    if (materialMap[slot].key == key) return materialMap[slot].id == id;
    materialMap[slot] = {key, id};
    return true;
}

void* allocateOrFail(size_t bytes) {
    void* memory = std::calloc(1, bytes);
    if (memory == nullptr)
        tablebaseFailure("*** Cannot allocate %d bytes of memory\n", static_cast<int>(bytes));
    return memory;
}

bool fileOpens(const std::string& name, TableFile*& file) {
    file = openTableFile(name.c_str());
    return file != nullptr;
}

// The number of entries a plain file holds.
uint64_t plainTableEntries(TableFile* file, const TablebaseEntry& entry, int32_t side,
                           const std::string& name) {
    if (entry.flags & WideEntries) return entry.expectedEntries[side];
    const int64_t size = tableFileSize(file);
    if (size < 0) tablebaseFailure("*** Seek in %s failed\n", name.c_str());
    return static_cast<uint64_t>(size);
}

// Checks a compressed file and returns its decoder and entry count.
BlockDecoder* openCompressed(TableFile* file, const TablebaseEntry& entry, const std::string& name,
                             uint64_t& entries) {
    ++tablebaseRegistry.compressedFilesRegistered;
    BlockDecoder* decoder = nullptr;
    const int32_t error = openCompressedTable(file, decoder);
    if (error != 0) {
        switch (error & 0xFF) {
            case TableReadError:
                tablebaseFailure("*** Unable to read %s - read error\n", name.c_str());
            case TableOutOfMemory:
                tablebaseFailure("*** Unable to read %s - out of memory\n", name.c_str());
            case TableBroken:
                tablebaseFailure("*** Unable to read %s - file broken\n", name.c_str());
            default:
                tablebaseFailure("*** Unable to read %s - error %d\n", name.c_str(), error);
        }
    }
    if (decoder->blockSize != MaxBlockBytes)
        tablebaseFailure("*** %s: Unsupported block size %d\n", name.c_str(),
                         static_cast<int>(decoder->blockSize));
    const uint64_t bytes = decodedTableBytes(*decoder);
    entries =
        (entry.flags & WideEntries)
            ? uint64_t{decoder->blockCount - 1} * (MaxBlockBytes / 2) + decoder->lastBlockSize / 2
            : bytes;
    return decoder;
}

}  // namespace

void tablebaseFailure(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
    // At once: the input reader thread may be blocked in a read, and no
    // state of the engine needs saving on this path.
    std::_Exit(1);
}

int32_t lookupMaterial(const int32_t counts[2][TbKinds]) {
    const uint32_t key = materialKey(counts);
    const int32_t slot = key == 0 ? -1 : materialSlot(key);
    return slot >= 0 && materialMap[slot].key == key ? materialMap[slot].id : 0;
}

bool tbRegister(const char* directory, int32_t id, int32_t sideToMove) {
    TablebaseEntry& entry = tablebaseRegistry.entry[id];
    // A class whose one file serves both sides has only the White-to-move file.
    const int32_t side = (entry.flags & OneFile) ? 0 : sideToMove;
    TablebaseSide& record = entry.side[side];
    if (record.path != nullptr) return true;

    // directory/kqkr.nbw, then the compressed names kqkr.nbw.emd,
    // kqkr_nbw.emd and kqkrnbw.emd.
    std::string base = directory;
    if (!base.empty() && !endsDirectoryName(base.back())) base += DirectorySeparator;
    base += entry.signature;
    const std::string ending = side == 0 ? "nbw" : "nbb";
    const std::string candidates[] = {base + "." + ending, base + "." + ending + ".emd",
                                      base + "_" + ending + ".emd", base + ending + ".emd"};
    TableFile* file = nullptr;
    int32_t found = 0;
    while (found < 4 && !fileOpens(candidates[found], file)) ++found;
    if (found == 4) return false;
    const std::string& name = candidates[found];

    BlockDecoder* decoder = nullptr;
    uint64_t entries = 0;
    if (found == 0)
        entries = plainTableEntries(file, entry, side, name);
    else
        decoder = openCompressed(file, entry, name, entries);
    closeTableFile(file);
    const uint32_t expected = entry.expectedEntries[side];
    if (expected != 0 && entries != expected) tablebaseFailure("*** %s corrupted\n", name.c_str());
    entry.expectedEntries[side] = static_cast<uint32_t>(entries);

    // The material with the strong side as White, and with the colours
    // exchanged unless one file serves both.
    int32_t counts[2][TbKinds], exchanged[2][TbKinds];
    signatureCounts(entry.signature, counts);
    std::memcpy(exchanged[0], counts[1], sizeof exchanged[0]);
    std::memcpy(exchanged[1], counts[0], sizeof exchanged[1]);
    // Material the same for both colours (kpkp) has only the +id mapping:
    // its positions read the files as they stand, either side to move.
    const bool symmetric = std::memcmp(counts, exchanged, sizeof counts) == 0;
    if (!insertMaterial(counts, id) ||
        (!(entry.flags & OneFile) && !symmetric && !insertMaterial(exchanged, -id)))
        tablebaseFailure("*** Unable to register %s\n", name.c_str());

    record.path = static_cast<char*>(allocateOrFail(name.size() + 1));
    std::memcpy(record.path, name.c_str(), name.size() + 1);
    record.buckets = static_cast<CacheSlot**>(allocateOrFail(sizeof(CacheSlot*) * BucketsPerTable));
    record.decoder = decoder;
    return true;
}
