// The process-wide settings record and its defaults.
#include "config/adapter_config.h"

AdapterConfig adapterConfig;

bool isEmptySetting(const std::string& value) {
    return value.empty() || value == kEmptySetting;
}

void AdapterConfig::reset() {
    program = initString = hashCommand = kEmptySetting;
    hash = 2;
    threadsCommand = kEmptySetting;
    threads = 1;
    hashOnCommandline = false;
    initTime = 2;
    delay = 0;
    protocol = 2;
    edit = EditMode::Setboard;
    priority = 0;
    runIdle = false;
    ponder = true;
    analyze = true;
    useUndo = true;
    computer = false;
    showThinkingMove = false;
    addHintMove = false;
    whiteScore = false;
    levelExtend = LevelExtendMode::Progressive;
    terminateHard = false;
    ownBook = false;
    name = kEmptySetting;
    author = kEmptySetting;
}

// Delay and InitTime are plain integers in the configuration; a negative
// pause means nothing, so it counts as none.
int effectiveDelayMs() {
    return adapterConfig.delay > 0 ? adapterConfig.delay.load() : 0;
}

int effectiveInitTimeSeconds() {
    return adapterConfig.initTime > 0 ? adapterConfig.initTime.load() : 0;
}
