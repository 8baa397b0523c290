// The adapter's entry: start-up, the main thread's wait loop, and the order
// of shutdown. The main thread does no protocol work: the interface reader
// (the UCI front end), the engine reader (the xboard side), the one-second
// timer and the alarm of the adapter's own answers do. The objects are made
// here, owned here and wired together, each handed by reference only what it
// uses: the settings, the engine link, the option table, the interface
// output, the session and the front end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/adapter_config.h"
#include "logging/log.h"
#include "options/option_table.h"
#include "platform/alarm.h"
#include "platform/event.h"
#include "platform/pipe.h"
#include "platform/priority.h"
#include "platform/thread_finish.h"
#include "platform/tick_timer.h"
#include "process/engine_link.h"
#include "process/line_reader.h"
#include "uci/front_end.h"
#include "uci/interface_output.h"
#include "xboard/engine_session.h"

namespace {

constexpr int kMainLoopWaitMs = 5000;
constexpr int kTickIntervalMs = 1000;

// What ended the main loop.
enum class LoopEnd { InterfaceGone, EngineGone, StartFailed };

const char* const kUsage =
    "Usage: relayo [CONFIGURATION-FILE]\n"
    "A UCI engine that runs an xboard engine: it reads UCI commands on standard\n"
    "input, starts the engine named by Program in the configuration file\n"
    "(Relayo.eng in the current directory by default) and translates both ways.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Waits until the engine could not be started, the engine's output ends,
// the interface reader ends or the quit sequence asks to stop; wakes every
// five seconds to keep the engine's priority in step with the adapter's.
LoopEnd runMainLoop(LineReader& interfaceReader, TickTimer& tickTimer, EngineLink& link,
                    EngineSession& session) {
    bool waitingForStart = true;
    for (;;) {
        Event* first = waitingForStart ? link.startedEvent() : &link.reader.finished();
        int signalled = waitForAnyEvent(
            {first, &interfaceReader.finished(), &link.loopEndRequest()}, kMainLoopWaitMs);
        if (signalled < 0) {
            link.followPriority();
            continue;
        }
        if (signalled == 0 && waitingForStart) {
            link.closeStartedEvent();
            tickTimer.start(kTickIntervalMs, kThreadPriorityNormal,
                            [&session] { session.onTick(); });
            if (!link.reader.exists() || !link.running()) {
                return link.quitRequested() ? LoopEnd::InterfaceGone : LoopEnd::StartFailed;
            }
            waitingForStart = false;
            continue;
        }
        return signalled == 0 ? LoopEnd::EngineGone : LoopEnd::InterfaceGone;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A write to an engine or interface that has gone must fail, not kill
    // us; protocol lines end in a bare line feed.
    prepareStandardStreams();

    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("%s\n", kAdapterVersion);
        return 0;
    }

    startLog();
    logLine(kAdapterVersion, "** Adapter:");
    AdapterConfig settings;
    EngineLink link(settings);
    link.initAdapterPriority();

    OptionTable options(settings, link);
    const ConfigChoice config = options.readChosenConfigFile(arguments);
    if (config.named && !config.read) {
        std::fprintf(stderr, "relayo: cannot read the configuration file \"%s\"\n",
                     config.name.c_str());
        return 2;
    }

    InterfaceOutput output;
    EngineSession session(settings, link.features);
    Alarm alarm;
    alarm.start([&session] { session.onAlarm(); });
    session.setLinks({[&link](const std::string& text) { link.send(text); },
                      [&output](const std::string& line) { output.send(line); },
                      [&alarm](std::optional<uint32_t> deadline) { alarm.set(deadline); }});
    UciFrontEnd frontEnd(session, link, options, output);
    if (!config.read) {
        frontEnd.setStartProblem("no configuration file \"" + config.name +
                                 "\" (Program is not set)");
    } else {
        frontEnd.setStartProblem("Program is not set in \"" + config.name + "\"");
    }

    link.createStartedEvent();
    link.process.threadPriority = kThreadPriorityNormal;
    link.setLineHandler([&session](const std::string& line) {
        session.handleEngineLine(line);
        return true;
    });

    LineReader interfaceReader;
    interfaceReader.setup(
        standardInputPipe(),
        [&frontEnd](const std::string& line) { return frontEnd.handleLine(line); }, false);
    interfaceReader.start(kThreadPriorityNormal);

    TickTimer tickTimer;
    const LoopEnd end = runMainLoop(interfaceReader, tickTimer, link, session);

    interfaceReader.stop(1000);
    int status = 0;
    if (end == LoopEnd::StartFailed) {
        std::fprintf(stderr, "relayo: %s\n", frontEnd.startFailure().c_str());
        status = 1;
    } else if (end == LoopEnd::EngineGone && !link.quitRequested()) {
        // The engine ended without being asked to.
        link.reader.stop(1000);
        const int exitStatus = link.process.reapExited(1000);
        const std::string report =
            "the engine exited (exit status " + std::to_string(exitStatus) + ")";
        logLine(report, "S-");
        session.engineExited(report);
        std::fprintf(stderr, "relayo: %s\n", report.c_str());
        status = 1;
    }
    if (link.startedEventExists()) {
        link.closeStartedEvent();
    } else if (link.running()) {
        frontEnd.quit();
    }
    link.reader.stop(1000);
    tickTimer.stop();
    alarm.stop();
    closeLog();

    if (abandonedThreadCount() > 0) {
        // A thread that did not end in time may still use the objects made
        // here: end without destroying them under it.
        std::fflush(stdout);
        std::_Exit(status);
    }
    return status;
}
