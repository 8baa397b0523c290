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
    // setupCommands go to both engines after "new" (e.g. a depth limit).
    Referee(std::vector<std::string> whiteSetup, std::vector<std::string> blackSetup);

    // Plays one game from the initial position: the opening moves are fed
    // to both engines in force mode, then the engines play until a result
    // line, a stalemate or maxPlies.
    GameRecord play(const std::vector<std::string>& opening, int maxPlies);

  private:
    std::unique_ptr<EngineSession> engines_[2];
};
