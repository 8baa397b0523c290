// A referee for self-play: runs two engine processes against each other,
// relays their moves, checks every move on its own board and checks the
// result lines the engines print.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine_session.h"

struct GameRecord {
    std::vector<std::string> moves;   // coordinate texts, opening included
    std::string result;               // the engines' result line, or the referee's verdict
    bool adjudicated = false;         // ended by the referee (stalemate or ply limit)
    std::vector<std::string> faults;  // every rule the engines broke
};

class Referee {
  public:
    // The setup commands go to each engine once (e.g. a depth limit or a
    // time control). With a clock of clockMs > 0 milliseconds per side the
    // referee keeps both clocks from the engines' thinking times and sends
    // "time" and "otim" before every move it asks for; a side whose clock
    // runs out loses on time (a fault).
    Referee(std::vector<std::string> whiteSetup, std::vector<std::string> blackSetup,
            int clockMs = 0);

    // Plays one game from the initial position: the opening moves are fed
    // to both engines in force mode, then the engines play until a result
    // line, a stalemate or maxPlies.
    GameRecord play(const std::vector<std::string>& opening, int maxPlies);

  private:
    // Sends the clocks to the engine about to think (when clocks are kept).
    void sendClocks(int side);

    std::unique_ptr<EngineSession> engines_[2];
    int clockMs_ = 0;
    long long remainingMs_[2] = {0, 0};
};
