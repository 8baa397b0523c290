// The adapter's front and back end run inside the test's own process: no
// engine runs (what would go to it is dropped) and the lines meant for the
// interface are collected instead of written.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/game_track.h"
#include "board/move_notation.h"
#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "process/engine_features.h"
#include "uci/interface_output.h"
#include "xboard/remembered_moves.h"

using Lines = std::vector<std::string>;

// Every shared record back at its start value; sent_ holds the lines for
// the interface, without their line feeds.
class AdapterStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        adapterConfig.reset();
        adapterState.reset();
        engineFeatures.reset();
        guiGame.reset();
        engineGame.reset();
        rememberedMoves = RememberedMoves{};
        setInterfaceWriter(
            [this](const std::string& line) { sent_.push_back(line.substr(0, line.size() - 1)); });
    }
    void TearDown() override { setInterfaceWriter(nullptr); }

    Lines sent_;
};
