#include "table_files.h"

#include <stdexcept>

#include "move_rules.h"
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

}  // namespace

std::vector<int> tableSides(int id) {
    if (tbClasses[id].flags & OneFile) return {StrongToMove};
    return {StrongToMove, WeakToMove};
}

std::string tableFileName(int id, int side) {
    return std::string(tbClasses[id].signature) + (side == StrongToMove ? ".nbw" : ".nbb");
}

std::vector<uint8_t> tableBytes(const SolvedClass& solved, int side) {
    buildIndexTables();
    const ClassLayout& layout = solved.layout;
    const int id = layout.id;
    const uint32_t entries = tbClasses[id].expectedEntries[side];
    std::vector<uint8_t> bytes(entries, static_cast<uint8_t>(IllegalValue));
    std::vector<bool> written(entries, false);
    // A file that serves both sides holds the other side's positions with the
    // colours exchanged; they are written (and so checked) as well.
    std::vector<int> sidesToMove = {side};
    if (tbClasses[id].flags & OneFile) sidesToMove = {StrongToMove, WeakToMove};
    const Geometry& g = geometry();
    for (int toMove : sidesToMove) {
        for (uint64_t state = 0; state < layout.statesPerSide; ++state) {
            const int8_t value = solved.values[toMove][state];
            if (value == IllegalValue) continue;
            Placement placement;
            placementOf(layout, state, placement);
            // Every image of the position under the board's symmetries that
            // the index family takes as it is (the side to move's king on
            // files a to d, and without pawns on or below the a1-h8
            // diagonal), so that each entry it may compute is filled.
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
                if (written[index] && bytes[index] != static_cast<uint8_t>(value))
                    throw std::logic_error(tableFileName(id, side) + ": one entry, two values");
                bytes[index] = static_cast<uint8_t>(value);
                written[index] = true;
            }
        }
    }
    return bytes;
}

}  // namespace tbgen
