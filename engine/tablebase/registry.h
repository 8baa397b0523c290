// The tablebase registry: which classes and sides to move have a file, plain
// or compressed, in the directories given to "tbpath"; the checks every file
// passes before it is used; the map from a position's material to its class.
#pragma once

#include <cstdint>

#include "platform/table_file.h"
#include "tablebase/compressed_table.h"
#include "tablebase/tb_classes.h"

struct CacheSlot;

constexpr int32_t BucketsPerTable = 32;

// One side to move of a class.
struct TablebaseSide {
    char* path;             // the registered file; none when not registered
    TableFile* file;        // opened on first use by the block cache
    BlockDecoder* decoder;  // compressed files only
    CacheSlot** buckets;    // BucketsPerTable chain heads of cached blocks
};

struct TablebaseEntry {
    int32_t id;
    uint32_t flags;  // OneFile, WideEntries
    const char* signature;
    uint32_t expectedEntries[2];
    // [0] strong side (White in the signature) to move, [1] the other; a
    // OneFile class uses [0] for both.
    TablebaseSide side[2];
};

struct TablebaseRegistry {
    TablebaseEntry entry[TbClassCount + 1];  // entry 0 unused
    int32_t maxPieces;                       // men of the largest class found, 0 when none
    int32_t compressedFilesRegistered;       // ever, across "tbpath" commands
    DecodeContext* decodeContext;            // shared by all compressed files
};

extern TablebaseRegistry tablebaseRegistry;

// The side record a lookup of class id with sideToMove uses.
inline TablebaseSide& tableSide(int32_t id, int32_t sideToMove) {
    TablebaseEntry& entry = tablebaseRegistry.entry[id];
    return entry.side[(entry.flags & OneFile) ? 0 : sideToMove];
}

// The signed class of the ten men counts (White pawns, knights, bishops,
// rooks, queens, then Black's): +id when White holds the strong side's men,
// -id when Black does, 0 for material of no registered class.
int32_t lookupMaterial(const int32_t counts[2][TbKinds]);

// The "tbpath" command: registers the tables of the directories in list
// (separated by "," or ";"), reports what it found and sets up the block
// cache.
void tablebasePathCommand(const char* list);

// Drops every registration and registers the tables found in the listed
// directories, the first directory first; returns the men of the largest
// class found (0, 3, 4, 5 or 6). A broken file ends the program.
int32_t tbInit(const char* list);

// Registers the file of class id for sideToMove found in directory (empty:
// the current directory); true when it was found (or was registered
// before), false when there is none. A broken file ends the program.
bool tbRegister(const char* directory, int32_t id, int32_t sideToMove);

// Prints a "***" message (printf-style) on standard output and ends the
// program with exit status 1: the engine does not run with a broken table.
[[noreturn, gnu::format(printf, 1, 2)]] void tablebaseFailure(const char* format, ...);
