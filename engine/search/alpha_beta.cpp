// The node search: one recursive procedure that handles full nodes (null
// move, full-width move loop), shallow nodes (captures and checks with stand
// pat) and quiescence nodes (winning captures with stand pat), with the
// transposition table, the extensions and the no-threat reduction.
#include "search/alpha_beta.h"

#include <algorithm>

#include "eval/evaluate.h"
#include "position/attack_tables.h"
#include "position/hash_keys.h"
#include "position/make_move.h"
#include "search/busy_moves.h"
#include "search/move_picker.h"
#include "search/search.h"
#include "search/transposition_table.h"
#include "tablebase/probe.h"

namespace {

// Remaining depths in quarter plies that select the node type.
constexpr int32_t ShallowDepthLimit = 12;   // 4..12: shallow node
constexpr int32_t QuiescencePlyLimit = 48;  // beyond this ply every quiet node is a quiescence node
// Nodes between two looks at the input and the clock: about half a
// millisecond of search, so that a search ends close to its allotment even
// on a loaded processor (a look without input costs a clock read).
constexpr int32_t PollInterval = 4001;
// Table depth of a tablebase score: deeper than any search result.
constexpr int32_t TablebaseDepth = 48;

// The full node's tablebase step: a position the tables know is scored
// from them, stored in the table as exact, and counted in the report.
inline bool tablebaseScore(Search& search, int32_t ply, Move bestMove, int32_t& score) {
    const Position& position = search.position;
    const TablebaseProbe probe = tbProbe(position, ply);
    if (!probe.probed) return false;
    ++search.stats.tbProbes;
    if (!probe.found) return false;
    ++search.stats.tbHits;
    if (!search.stopRequested) {
        ttStore(position, TablebaseDepth, bestMove, probe.score, -SearchInfinity, SearchInfinity,
                ply);
    }
    score = probe.score;
    return true;
}

}  // namespace

int32_t checkExtension(int32_t evasions, int32_t ply, int32_t iteration) {
    int32_t ext = evasions == 1 ? 4 : (evasions == 2 ? 2 : 0);
    if (ply < 2 * iteration) ext += 3;
    return ext;
}

bool nullMoveAllowed(const Position& position, int32_t depth) {
    if (position.movesPlayed[position.ply - 1] == NullMove) return false;
    if (position.material[White] < 1536) return false;
    if (position.material[Black] < 1536 && (countSquares(position.byColour[White]) < 6 ||
                                            countSquares(position.byColour[Black]) < 6)) {
        return false;
    }
    return depth <= 96;
}

namespace {

// The node search, in two forms: alone (SharesMoves false, the search of one
// thread, with no step of the parallel search in its way) and sharing the
// moves of its deeper nodes with the other threads of a parallel search.
template <bool SharesMoves>
int32_t searchNode(Search& search, int32_t alpha, int32_t beta, int32_t depth, int32_t ply) {
    if (search.stopRequested) return 0;
    Position& position = search.position;
    const Colour us = position.sideToMove;
    const Colour them = opponentOf(us);
    if (attackCounts(position)[us][position.kingSquare[them]] != 0) return SearchInfinity;
    if (++search.pollCounter > PollInterval) {
        pollSearchInput(search);
        search.pollCounter = 0;
    }
    ++search.stats.nodeCount;

    const int32_t k = position.ply;
    const bool inCheck = attackCounts(position)[them][position.kingSquare[us]] != 0;
    // A full node not in check may try the null move, and the null move is
    // made at once: the entry of its child is asked for here, so that the
    // node's own probe and the steps before the null move cover the wait.
    if (depth > ShallowDepthLimit && ply <= QuiescencePlyLimit && !inCheck &&
        position.movesPlayed[k - 1] != NullMove) {
        ttPrefetch(them, keyAfterNullMove(position));
    }
    const int32_t windowAlpha = alpha;
    const int32_t windowBeta = beta;
    const int32_t storeDepth = std::max(depth, 0);
    Move bestMove = EndOfList;
    int32_t bestScore = -SearchInfinity;

    if (isRepetitionOrFiftyMoves(position)) {
        int32_t score = drawScore(search.limits);
        if (!search.stopRequested)
            ttStore(position, storeDepth, EndOfList, score, alpha, beta, ply);
        return score;
    }

    Move hashMove = EndOfList;
    TTSlot* const bucket = ttBucket(position);
    TTEntry found;
    const TTEntry* entry = ttProbe(bucket, position, found) ? &found : nullptr;
    int32_t entryScore = 0;
    if (entry != nullptr) {
        entryScore = ttScoreAtPly(*entry, ply);
        if (entry->depth < depth) {
            hashMove = entry->move;
        } else {
            switch (entry->bound()) {
                case Exact:
                    return entryScore;
                case LowerBound:
                    if (entryScore >= beta) return entryScore;
                    hashMove = entry->move;
                    if (entryScore >= alpha) {
                        alpha = entryScore;
                        bestScore = entryScore;
                        bestMove = entry->move;
                    }
                    break;
                default:  // UpperBound
                    if (entryScore <= alpha) return entryScore;
                    beta = std::min(beta, entryScore);
                    hashMove = entry->move;
                    break;
            }
        }
    }

    // The depth change of the node's moves. Nodes not in check take it only
    // once they know they will search moves: most shallow and quiescence
    // nodes end at the stand pat.
    int32_t ext;
    MovePicker picker;
    if (inCheck) {
        ext = extensionForLastMove(position);
        // Chains of check evasions are the only nodes that can go past the
        // per-ply move lists and killer slots (every other node deeper than
        // ply 48 is a quiescence node that stands pat at ply 64); such a
        // node takes the static evaluation.
        if (ply >= MaxSearchPly) return evaluate(position);
        startPicker(picker, position, Evasions, hashMove, ply);
        position.inCheck[k] = 1;
        const int32_t evasions = picker.quietCount;
        if (evasions == 0) return matedScore(ply);
        ext += checkExtension(evasions, ply, search.stats.iteration);
    } else {
        position.inCheck[k] = 0;
        if (depth < OnePly || ply > QuiescencePlyLimit) {
            // Quiescence node: stand pat, then only captures that can lift
            // the score to beta.
            const int32_t eval = evaluate(position);
            if (eval >= alpha) alpha = eval;
            if (eval >= beta) return eval;
            if (ply >= MaxSearchPly) return eval;
            startPicker(picker, position, Quiescence, hashMove, ply, beta - eval - 50);
            if (picker.captureCount == 0) return eval;
            bestScore = eval;
            bestMove = EndOfList;
            ext = quietNodeExtension(position, depth);
        } else if (depth <= ShallowDepthLimit) {
            // Shallow node: stand pat, then good captures and checks.
            const int32_t eval = evaluate(position);
            if (eval >= alpha) alpha = eval;
            if (eval >= beta) return eval;
            startPicker(picker, position, Shallow, hashMove, ply);
            ext = quietNodeExtension(position, depth);
            // The loop starts from the evaluation; unlike the quiescence node
            // the shallow node keeps a best move taken from a lower-bound
            // table entry, so that move is stored again (and credited) when
            // nothing beats the evaluation.
            bestScore = eval;
        } else {
            // Full node: the tablebases first, then the null move.
            if (int32_t score; tablebaseScore(search, ply, bestMove, score)) return score;
            ext = quietNodeExtension(position, depth);
            if ((entry == nullptr || entry->depth < depth - 8 || entry->bound() == LowerBound ||
                 entryScore >= beta) &&
                ext <= -OnePly && nullMoveAllowed(position, depth)) {
                makeNullMove(position);
                int32_t score =
                    -searchNode<SharesMoves>(search, -beta, -beta + 1, depth + ext - 12, ply + 1);
                unmakeNullMove(position);
                if (score >= beta) {
                    if (!search.stopRequested) {
                        ttStore(bucket, position, storeDepth, bestMove, score, windowAlpha,
                                windowBeta, ply);
                    }
                    return score;
                }
                if (score <= -MateThreshold) ext += 2;
            }
            startPicker(picker, position, Full, hashMove, ply);
        }
    }

    // Move loop: the first move with the full window, the rest with a null
    // window once a move has raised alpha, re-searched when they land inside.
    position.bestCaptureGain[k] = 0;
    const int32_t childDepth = depth + ext;
    bool havePrincipalMove = false;
    const ChildKeyGuess childKey(position);
    // Searches one move; true on a cutoff.
    // Inlined at both uses: a call here would cost every node of the search.
    const auto searchMove = [&](Move move) __attribute__((always_inline)) {
        ttPrefetch(them, childKey.after(position, move));
        makeMove(position, move);
        int32_t score;
        if (!havePrincipalMove) {
            score = -searchNode<SharesMoves>(search, -beta, -alpha, childDepth, ply + 1);
        } else {
            score = -searchNode<SharesMoves>(search, -alpha - 1, -alpha, childDepth, ply + 1);
            if (score > alpha && score < beta) {
                score = -searchNode<SharesMoves>(search, -beta, -alpha, childDepth, ply + 1);
            } else if (score >= beta) {
                unmakeMove(position);
                bestScore = score;
                bestMove = move;
                return true;
            }
        }
        unmakeMove(position);
        if (score > bestScore) {
            bestScore = score;
            bestMove = move;
        }
        if (bestScore > alpha) {
            alpha = bestScore;
            havePrincipalMove = true;
        }
        return bestScore >= beta;
    };
    Move move;
    if (!SharesMoves || depth < BusyMoveDepth || inCheck || ply > QuiescencePlyLimit) {
        while (nextMove(picker, position, ply, move)) {
            if (searchMove(move)) break;
        }
    } else {
        // A parallel search's deeper node: the first move at once, a later
        // one that another thread is on after the others.
        Move* const deferred = deferredMoves[ply];
        int32_t deferredCount = 0;
        bool cutoff = false;
        bool first = true;
        while (!cutoff && nextMove(picker, position, ply, move)) {
            const BusyMark mark = busyMark(position, move);
            if (!first && isBusy(mark)) {
                deferred[deferredCount++] = move;
                continue;
            }
            first = false;
            setBusy(mark);
            cutoff = searchMove(move);
            clearBusy(mark);
        }
        for (int32_t i = 0; !cutoff && i < deferredCount; ++i) cutoff = searchMove(deferred[i]);
    }

    if (bestScore != -SearchInfinity) {
        if (!search.stopRequested) {
            ttStore(bucket, position, storeDepth, bestMove, bestScore, windowAlpha, windowBeta,
                    ply);
            // En-passant captures and promotions without capture land on an
            // empty square and count as quiet here.
            if (!isEndOfList(bestMove) && position.board[moveTo(bestMove)] == Empty) {
                rememberGoodMove(position, bestMove, std::max(depth / 4, 0), ply);
            }
        }
        return bestScore;
    }
    return inCheck ? matedScore(ply) : drawScore(search.limits);
}

}  // namespace

int32_t alphaBeta(Search& search, int32_t alpha, int32_t beta, int32_t depth, int32_t ply) {
    return search.sharesMoves ? searchNode<true>(search, alpha, beta, depth, ply)
                              : searchNode<false>(search, alpha, beta, depth, ply);
}
