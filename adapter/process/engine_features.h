// EngineFeatures: what the engine declared with its "feature" lines (a
// part of the EngineLink).
#pragma once

#include <atomic>

struct EngineFeatures {
    std::atomic<bool> san{false};             // moves go to the engine in algebraic notation
    std::atomic<bool> usermove{false};        // moves are prefixed with "usermove "
    std::atomic<bool> colors{true};           // the engine expects "white" and "black"
    std::atomic<bool> time{true};             // the engine accepts "time" and "otim"
    std::atomic<bool> ping{false};            // the engine answers "ping N" with "pong N"
    std::atomic<bool> nps{false};             // the engine counts nodes as time ("nps N")
    std::atomic<bool> waitingForDone{false};  // "done=0" seen, "done=1" not yet
    std::atomic<bool> doneDeclared{false};    // "done=1" seen: the features are complete
    std::atomic<bool> refusesDepth{false};    // "sd" was answered with an error

    // Back to what an engine that declared nothing has (the values above).
    void reset() {
        const EngineFeatures none;
        san = none.san.load();
        usermove = none.usermove.load();
        colors = none.colors.load();
        time = none.time.load();
        ping = none.ping.load();
        nps = none.nps.load();
        waitingForDone = none.waitingForDone.load();
        doneDeclared = none.doneDeclared.load();
        refusesDepth = none.refusesDepth.load();
    }
};

// The process-wide link's features (see instances.cpp).
extern EngineFeatures& engineFeatures;
