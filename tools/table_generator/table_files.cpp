#include "table_files.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "move_rules.h"
#include "parallel_for.h"
#include "tablebase/tb_index.h"

namespace tbgen {

namespace {

// The index family's lists of the men of one colour of a placement.
PieceLists piecesOf(const ClassLayout& layout, const Placement& placement, int colour) {
    PieceLists lists{};
    lists.king = placement.square[layout.kingSlot(colour)];
    for (int man = 2; man < layout.men; ++man)
        if (layout.colour[man] == colour) {
            int kind = layout.kind[man];
            lists.square[kind][lists.count[kind]++] = placement.square[man];
        }
    return lists;
}

constexpr uint64_t ChunkStates = 1 << 16;

}  // namespace

std::vector<int> tableSides(int id) {
    if (tbClasses[id].flags & OneFile) return {StrongToMove};
    return {StrongToMove, WeakToMove};
}

std::string tableFileName(int id, int side) {
    return std::string(tbClasses[id].signature) + (side == StrongToMove ? ".nbw" : ".nbb");
}

std::vector<uint8_t> tableBytes(const SolvedClass& solved, int side, int threads) {
    buildIndexTables();
    const ClassLayout& layout = solved.layout;
    const int id = layout.id;
    const uint32_t entries = tbClasses[id].expectedEntries[side];
    std::vector<uint8_t> bytes(entries, static_cast<uint8_t>(IllegalValue));
    const Geometry& g = geometry();
    const uint64_t chunks = (layout.statesPerSide + ChunkStates - 1) / ChunkStates;
    // Calls visit(index, value) for every entry a state's position has: each
    // image of the position under the board's symmetries that the index
    // family takes as it is (the side to move's king on files a to d, and
    // without pawns on or below the a1-h8 diagonal), so that each entry it
    // may compute is filled.
    auto forEachEntry = [&](int toMove, uint64_t state, auto&& visit) {
        const int8_t value = solved.values[toMove][state];
        if (value == IllegalValue) return;
        Placement placement;
        placementOf(layout, state, placement);
        const int king = layout.kingSlot(toMove == StrongToMove ? White : Black);
        for (int t = 0; t < (layout.pawns ? 2 : 8); ++t) {
            const int kingSquare = g.transform[t][placement.square[king]];
            if (fileOf(kingSquare) > 3 ||
                (!layout.pawns && rankOf(kingSquare) > fileOf(kingSquare)))
                continue;
            Placement image;
            for (int man = 0; man < layout.men; ++man)
                image.square[man] = g.transform[t][placement.square[man]];
            const uint32_t index = tbIndex(id, toMove, piecesOf(layout, image, White),
                                           piecesOf(layout, image, Black), false);
            if (index == NoTbIndex || index >= entries)
                throw std::logic_error(tableFileName(id, side) +
                                       ": a legal position without an entry");
            visit(index, value);
        }
    };
    // Distinct states are distinct positions and get distinct entries; the
    // images of one position may share one.
    tools::parallelFor(threads, chunks, [&](size_t chunk, int) {
        const uint64_t last = std::min((chunk + 1) * ChunkStates, layout.statesPerSide);
        for (uint64_t state = chunk * ChunkStates; state < last; ++state)
            forEachEntry(side, state, [&](uint32_t index, int8_t value) {
                if (bytes[index] != static_cast<uint8_t>(IllegalValue) &&
                    bytes[index] != static_cast<uint8_t>(value))
                    throw std::logic_error(tableFileName(id, side) + ": one entry, two values");
                bytes[index] = static_cast<uint8_t>(value);
            });
    });
    // A file that serves both sides holds the other side's positions with the
    // colours exchanged: they must read the values they have.
    if (tbClasses[id].flags & OneFile)
        tools::parallelFor(threads, chunks, [&](size_t chunk, int) {
            const uint64_t last = std::min((chunk + 1) * ChunkStates, layout.statesPerSide);
            for (uint64_t state = chunk * ChunkStates; state < last; ++state)
                forEachEntry(WeakToMove, state, [&](uint32_t index, int8_t value) {
                    if (bytes[index] != static_cast<uint8_t>(value))
                        throw std::logic_error(tableFileName(id, side) + ": one entry, two values");
                });
        });
    // Positions beyond the scale: exactly the ones the engine knows, or none.
    std::vector<uint32_t> beyond;
    for (uint64_t state : solved.beyondScale[side])
        forEachEntry(side, state, [&](uint32_t index, int8_t) { beyond.push_back(index); });
    std::sort(beyond.begin(), beyond.end());
    beyond.erase(std::unique(beyond.begin(), beyond.end()), beyond.end());
    const bool expected = id == KppkpId && side == WeakToMove;
    if (!beyond.empty() || expected) {
        if (!expected || !std::equal(beyond.begin(), beyond.end(), std::begin(kppkpLongLosses),
                                     std::end(kppkpLongLosses)))
            throw std::runtime_error(tableFileName(id, side) +
                                     ": positions lost after 127 moves other than the seven "
                                     "the engine knows");
    }
    return bytes;
}

}  // namespace tbgen
