// From UCI "go" parameters to a SearchRequest.
#include "translate/search_translation.h"

#include "logging/log.h"
#include "translate/go_parameters.h"
#include "xboard/engine_session.h"

namespace {

SearchRequest requestFor(const GoParameters& go, const GameTrack& position) {
    SearchRequest request;
    request.game = position;
    const bool white = request.whiteToMove();
    request.ownTimeMs = white ? go.wtime : go.btime;
    request.oppTimeMs = white ? go.btime : go.wtime;
    request.ownIncrementMs = white ? go.winc : go.binc;
    request.movesToGo = go.movestogo;
    request.depth = go.depth;
    request.moveTimeMs = go.movetime;
    request.ponder = go.ponder;
    request.infinite = go.infinite;
    if (go.infinite) {
        request.ownTimeMs = InfiniteClockMs;
        request.oppTimeMs = InfiniteClockMs;
    }
    return request;
}

}  // namespace

SearchRequest searchRequestFor(const std::string& goLine, const GameTrack& position) {
    return requestFor(parseGoParameters(goLine), position);
}

void SearchTranslation::go(const std::string& line, const GameTrack& position) {
    const GoParameters go = parseGoParameters(line);
    // An xboard engine cannot be restricted to some moves: it searches
    // them all, so that the interface still gets its move.
    if (go.searchmoves) logLine("searchmoves not supported: ignored", "--");
    SearchRequest request = requestFor(go, position);
    ponderOpen_ = request.ponder;
    if (request.ponder) {
        ponderRequest_ = request;
        if (request.oppTimeMs > 0) {
            ponderClock_.restart(request.oppTimeMs);
        } else {
            ponderClock_.stopAndClear();
        }
    }
    session_.search(request);
}

SearchRequest SearchTranslation::ponderHitRequest() const {
    SearchRequest request = ponderRequest_;
    request.ponder = false;
    // The opponent's clock ran while the engine pondered; the own clock did
    // not. Increments and limits carry over from the "go ponder".
    if (request.oppTimeMs > 0) request.oppTimeMs = static_cast<int>(ponderClock_.remaining());
    return request;
}

void SearchTranslation::ponderHit() {
    if (!ponderOpen_) return;
    ponderOpen_ = false;
    const SearchRequest request = ponderHitRequest();
    ponderClock_.stopAndClear();
    session_.ponderHit(request);
}
