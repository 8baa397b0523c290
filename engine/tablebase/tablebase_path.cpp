// The "tbpath" command and the registration pass over its directories.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tablebase/block_cache.h"
#include "tablebase/registry.h"
#include "tablebase/tb_index.h"

namespace {

// Memory the block cache was last given, null until a "tbpath" command succeeds; kept so that a
// later command can free it.
uint8_t* cachePool;

// Copies the constant class rows into the registry. Once is enough, since dropRegistrations resets
// only the side records and leaves these fields alone.
void fillEntriesOnce() {
    static bool filled = false;
    if (filled) return;
    for (int32_t id = 1; id <= TbClassCount; ++id) {
        TablebaseEntry& entry = tablebaseRegistry.entry[id];
        entry.id = id;
        entry.flags = tbClasses[id].flags;
        entry.signature = tbClasses[id].signature;
        entry.expectedEntries[0] = tbClasses[id].expectedEntries[0];
        entry.expectedEntries[1] = tbClasses[id].expectedEntries[1];
    }
    filled = true;
}

// Clears both sides of every entry. The null path left behind is what lets tbRegister search for
// the file again instead of reporting it as already registered.
void dropRegistrations() {
    for (TablebaseEntry& entry : tablebaseRegistry.entry) {
        for (TablebaseSide& side : entry.side) {
            closeTableFile(side.file);
            std::free(side.path);
            std::free(side.buckets);
            freeBlockDecoder(side.decoder);
            side = TablebaseSide{};
        }
    }
    std::free(tablebaseRegistry.decodeContext);
    tablebaseRegistry.decodeContext = nullptr;
}

}  // namespace

int32_t tbInit(const char* list) {
    closeAllTableFiles();
    buildIndexTables();
    fillEntriesOnce();
    dropRegistrations();

    // Every "," or ";" ends a directory name; an empty name is the current
    // directory.
    int32_t highest = 0;
    const std::string directories = list;
    size_t start = 0;
    while (true) {
        const size_t end = directories.find_first_of(",;", start);
        // For "a;b" the first pass takes "a" and the second starts at 2 with end at npos; the huge
        // length is then cut at the end of the string, giving "b".
        const std::string directory = directories.substr(start, end - start);
        for (int32_t id = 1; id <= TbClassCount; ++id) {
            bool found = tbRegister(directory.c_str(), id, StrongToMove);
            // The call stands left of the || so that the second file is registered even when the
            // first was found.
            if (!(tbClasses[id].flags & OneFile))
                found = tbRegister(directory.c_str(), id, WeakToMove) || found;
            if (found && id > highest) highest = id;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }

    // The counter is not reset between commands, so a context is also allocated for a list of
    // plain files once a compressed one has been registered.
    if (tablebaseRegistry.compressedFilesRegistered > 0) {
        tablebaseRegistry.decodeContext =
            static_cast<DecodeContext*>(std::calloc(1, sizeof(DecodeContext)));
        if (tablebaseRegistry.decodeContext == nullptr)
            tablebaseFailure("*** Cannot allocate decode block: error code %d\n", TableOutOfMemory);
    }
    // Classes are numbered by their number of men.
    return highest >= 1 ? tbClassMen(highest) : 0;
}

void tablebasePathCommand(const char* list) {
    std::printf("Checking for Tablebase Files\n");
    std::fflush(stdout);
    const int32_t men = tbInit(list);
    // tbProbe compares the men on the board with this number, so 0 turns the probe off.
    tablebaseRegistry.maxPieces = men;
    if (men == 0) return;
    uint8_t* pool = static_cast<uint8_t*>(std::malloc(BlockCachePoolBytes));
    if (pool == nullptr) {
        std::printf("Not Enough memory for EGTBs!\n\n");
        std::fflush(stdout);
        // The tables stay registered but have no cache to read through, so the probe is turned off
        // again.
        tablebaseRegistry.maxPieces = 0;
        return;
    }
    std::printf("Including %d-man Endgame Table Bases\n\n", men);
    std::fflush(stdout);
    initBlockCache(pool, BlockCachePoolBytes);
    // The old pool goes only after initBlockCache has received the new one.
    std::free(cachePool);
    cachePool = pool;
}
