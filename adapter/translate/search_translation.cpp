// From UCI "go" parameters to a SearchRequest.
#include "translate/search_translation.h"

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
    request.nodes = go.nodes;
    request.mate = go.mate;
    request.ponder = go.ponder;
    request.searchmovesIgnored = go.searchmoves;
    // A bare "go" is a search until "stop", as UCI interfaces mean it.
    const bool limited = go.wtime >= 0 || go.btime >= 0 || go.movetime > 0 || go.depth > 0 ||
                         go.nodes > 0 || go.mate > 0 || go.ponder;
    request.infinite = go.infinite || !limited;
    // Without a clock (and without a move time, which is a clock of its
    // own) the engine searches until its limit on a clock long enough not
    // to cut it short, whatever clock an earlier search left it.
    request.untimed = request.infinite || (request.ownTimeMs < 0 && go.movetime <= 0 && !go.ponder);
    if (request.untimed) {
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
