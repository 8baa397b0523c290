// Search request translation: a UCI "go" (or "ponderhit") and the
// interface's position become one SearchRequest for the xboard side. The
// translation keeps what a "go ponder" gave until its "ponderhit": the
// clocks, the limits, and the opponent's clock running down meanwhile.
#pragma once

#include <string>

#include "board/game_track.h"
#include "platform/stopwatch.h"
#include "xboard/search_request.h"

class EngineSession;

// Analysis and "infinite" searches get a clock of 144 minutes on both sides.
inline constexpr int InfiniteClockMs = 8640000;

// The request a "go" line asks for in the interface's position.
SearchRequest searchRequestFor(const std::string& goLine, const GameTrack& position);

class SearchTranslation {
  public:
    explicit SearchTranslation(EngineSession& session) : session_(session) {}

    void go(const std::string& line, const GameTrack& position);
    void ponderHit();

    // The request "ponderhit" would hand on now (for tests).
    SearchRequest ponderHitRequest() const;

  private:
    EngineSession& session_;
    SearchRequest ponderRequest_;
    bool ponderOpen_ = false;
    Countdown ponderClock_;  // the opponent's clock while the engine ponders
};
