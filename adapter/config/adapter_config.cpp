// The settings record's return to its defaults.
#include "config/adapter_config.h"

bool isEmptySetting(const std::string& value) {
    return value.empty() || value == kEmptySetting;
}

// The defaults are those of a fresh record.
void AdapterConfig::reset() {
    const AdapterConfig defaults;
    program = defaults.program;
    initString = defaults.initString;
    hashCommand = defaults.hashCommand;
    hash = defaults.hash.load();
    threadsCommand = defaults.threadsCommand;
    threads = defaults.threads.load();
    hashOnCommandline = defaults.hashOnCommandline.load();
    initTime = defaults.initTime.load();
    delay = defaults.delay.load();
    protocol = defaults.protocol.load();
    edit = defaults.edit.load();
    priority = defaults.priority.load();
    runIdle = defaults.runIdle.load();
    ponder = defaults.ponder.load();
    analyze = defaults.analyze.load();
    useUndo = defaults.useUndo.load();
    computer = defaults.computer.load();
    showThinkingMove = defaults.showThinkingMove.load();
    addHintMove = defaults.addHintMove.load();
    whiteScore = defaults.whiteScore.load();
    levelExtend = defaults.levelExtend.load();
    terminateHard = defaults.terminateHard.load();
    ownBook = defaults.ownBook.load();
    name = defaults.name.get();
    author = defaults.author;
}
