/*
 * Decodes one stored byte into a score, letting a short list of entries override the byte by
 * index.
 */
#include "table_values.h"

namespace tbgen {

namespace {

constexpr int KppkpId = 36;
constexpr uint32_t kppkpLongLosses[] = {56802428u, 56811076u, 56849992u, 56858640u,
                                        59592489u, 67775659u, 71071628u};

}  // namespace

int32_t entryScore(int id, int side, uint32_t index, int8_t stored) {
    if (id == KppkpId && side == 1)
        for (uint32_t loss : kppkpLongLosses)
            if (index == loss) return lossScore(127);
    if (stored == 127) return NoPosition;
    if (stored == 0) return 0;
    // Both extremes must precede the general formula, which would turn -127 into lossScore(-1).
    if (stored == -127) return lossScore(126);
    if (stored == -128) return winScore(127);
    return stored > 0 ? winScore(127 - stored) : lossScore(stored + 126);
}

}  // namespace tbgen
