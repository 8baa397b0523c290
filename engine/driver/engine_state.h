// The game's mode flags, time control and clocks, as the commands leave
// them. Part of the game record (driver/game.h); read and written on the
// play thread only.
#pragma once

#include <cstdint>

struct EngineState {
    std::int32_t playing = 0;        // a game is in progress
    std::int32_t forceMode = 0;      // record moves, never move
    std::int32_t analyzeMode = 0;    // analysis mode
    std::int32_t ponderEnabled = 0;  // think on the opponent's time ("hard")
    std::int32_t icsMode = 0;        // playing on an Internet chess server
    std::int32_t bookMode = 0;       // 0 off, 1 book, 2 learn
    std::int32_t pendingPing = 0;    // last "ping" number not yet answered; 0 none
    // "?" came while no search ran: the engine's next search, when it begins
    // before the main loop turns, plays after its first iteration.
    std::int32_t moveNowPending = 0;

    std::int32_t secondsPerMove = 0;             // "st"; 0 = not in use
    std::int32_t depthLimit = 0;                 // "sd"; 0 = no limit
    std::int32_t movesPerControl = 64;           // 64 stands for "no move count"
    std::int32_t incrementMs = 0;                // increment per move
    std::int32_t baseTimeMs = 960000;            // base time of the control
    std::int32_t clockMs[2] = {960000, 960000};  // remaining clock by colour
    std::int32_t nodesPerSecond = 0;             // "nps"; 0 = the wall clock

    std::int32_t ratingDiff = 0;   // engine rating minus opponent rating
    std::int32_t decisivePly = 0;  // ply at which the game became decided
    double lastMoveTime = 0.0;     // nowMs of the last move, "go" or "analyze"
    std::int64_t totalNodes = 0;   // nodes of all searches since start
};

// Version text used in the banner, the feature list, the greeting and the
// settings file name.
inline constexpr const char* engineVersion = "C10.3";
