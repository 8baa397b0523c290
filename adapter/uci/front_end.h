// The UCI front end: the interface's command lines, handled one after the
// other on the interface reader thread. It keeps the interface's position,
// hands "go" and "ponderhit" to the translation, "stop" to the xboard side,
// and starts and quits the engine.
#pragma once

#include <string>

#include "board/game_track.h"
#include "translate/search_translation.h"

class EngineLink;
class EngineSession;
class InterfaceOutput;
class OptionTable;

class UciFrontEnd {
  public:
    UciFrontEnd(EngineSession& session, EngineLink& link, OptionTable& options,
                InterfaceOutput& output)
        : session_(session),
          link_(link),
          options_(options),
          output_(output),
          translation_(session) {}

    // One line from the interface. Returns false only when the engine could
    // not be started on "isready", which ends the interface reader.
    bool handleLine(const std::string& line);
    // The quit sequence: the open search answered or ended, then the engine.
    void quit();

    // Why the engine could not be started, when no better cause is known
    // (no configuration file was found).
    void setStartProblem(const std::string& problem) { startProblem_ = problem; }
    // The cause of a failed start (empty while none failed).
    const std::string& startFailure() const { return startFailure_; }

    const GameTrack& position() const { return position_; }

  private:
    void handleUci();
    bool ensureEngine();
    void handlePosition(const std::string& line);

    EngineSession& session_;
    EngineLink& link_;
    OptionTable& options_;
    InterfaceOutput& output_;
    SearchTranslation translation_;
    GameTrack position_;
    std::string startProblem_;
    std::string startFailure_;
};
