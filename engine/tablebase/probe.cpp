#include "tablebase/probe.h"

#include <mutex>

#include "tablebase/block_cache.h"
#include "tablebase/tb_index.h"

namespace {

constexpr int32_t KppkpId = 36;
// Entries of kppkp with the weak side to move that are losses for it
// whatever the file says.
constexpr uint32_t kppkpLosses[] = {56802428u, 56811076u, 56849992u, 56858640u,
                                    59592489u, 67775659u, 71071628u};

// The engine's piece kinds in the order of the tablebase kinds.
constexpr PieceType engineKindOf[TbKinds] = {Pawn, Knight, Bishop, Rook, Queen};

// A side's men in tablebase squares; false when it has more than three of a
// kind (no class has).
bool buildPieceLists(const Position& position, Colour colour, PieceLists& lists,
                     int32_t counts[TbKinds]) {
    for (int32_t kind = 0; kind < TbKinds; ++kind) {
        SquareSet men = position.byType[engineKindOf[kind]] & position.byColour[colour];
        counts[kind] = countSquares(men);
        if (counts[kind] > 3) return false;
        lists.count[kind] = counts[kind];
        for (int32_t i = 0; men != 0; ++i) lists.square[kind][i] = tbSquare(popLowestSquare(men));
    }
    lists.king = tbSquare(position.kingSquare[colour]);
    return true;
}

int32_t byteTableValue(int32_t c) {
    if (c == 0) return 0;
    if (c == 127) return TableValueUnavailable;
    if (c == -127) return -32640;
    if (c == -128) return 32640;
    return c > 0 ? 32640 + c : c - 32640;
}

}  // namespace

int32_t readTableValue(int32_t id, int32_t side, uint32_t index) {
    const TablebaseEntry& entry = tablebaseRegistry.entry[id];
    if (entry.flags & OneFile) side = 0;
    if (blockCacheSlots() == 0 || entry.side[side].buckets == nullptr) return TableValueUnavailable;
    if (entry.flags & WideEntries) {
        const uint32_t block = index / 4096, offset = (index % 4096) * 2;
        const int32_t low = fetchEntryByte(id, side, block, offset);
        if (low == TableValueUnavailable) return TableValueUnavailable;
        const int32_t high = fetchEntryByte(id, side, block, offset + 1);
        if (high == TableValueUnavailable) return TableValueUnavailable;
        return static_cast<int16_t>((low & 255) + 256 * high);
    }
    if (id == KppkpId && side == 1)
        for (uint32_t loss : kppkpLosses)
            if (index == loss) return -32639;
    const int32_t c = fetchEntryByte(id, side, index / 8192, index % 8192);
    if (c == TableValueUnavailable) return TableValueUnavailable;
    return byteTableValue(c);
}

TablebaseProbe tbLookUp(const Position& position, int32_t ply) {
    // The block cache and the registry's files serve one look-up at a time:
    // the search threads take turns here.
    static std::mutex lookUpLock;
    const std::lock_guard<std::mutex> guard(lookUpLock);
    TablebaseProbe result{true, false, 0};

    PieceLists lists[2];
    int32_t counts[2][TbKinds];
    if (!buildPieceLists(position, White, lists[White], counts[White]) ||
        !buildPieceLists(position, Black, lists[Black], counts[Black]))
        return result;
    int32_t id = lookupMaterial(counts);
    if (id == 0) return result;
    int32_t side = position.sideToMove;
    const PieceLists* first = &lists[White];
    const PieceLists* second = &lists[Black];
    const bool invert = id < 0;
    if (invert) {
        id = -id;
        first = &lists[Black];
        second = &lists[White];
        side = 1 - side;
    }
    if (tableSide(id, side).path == nullptr) return result;
    const uint32_t index = tbIndex(id, side, *first, *second, invert);
    if (index == NoTbIndex) return result;
    const int32_t value = readTableValue(id, side, index);
    if (value == TableValueUnavailable) return result;

    // Scores on the search's own mate scale (a side mated at ply p scores
    // p / 2 - 29999): a win in n moves (value 32,767 - n) at ply p mates at
    // ply p + 2n - 1, a loss after n moves (value n - 32,766) is mated at
    // ply p + 2n. Wins and losses of one line then score alike wherever the
    // search meets them, so it takes the shortest mate.
    if (value > 0)
        result.score = value - 2767 - (ply + 1) / 2;
    else if (value < 0)
        result.score = value + 2767 + ply / 2;
    result.found = true;
    return result;
}
