// The adapter's process-wide instances, for the tests that drive its parts
// inside their own process: one settings record, one engine link, one
// option table and one interface output, reached by the names those tests
// use. The program does not use them: main makes its own and hands them
// on by reference.
#include "config/adapter_config.h"
#include "options/apply_option.h"
#include "options/config_file.h"
#include "options/extra_options.h"
#include "options/option_list.h"
#include "options/option_table.h"
#include "options/visible_list.h"
#include "process/engine_link.h"
#include "process/engine_startup.h"
#include "uci/interface_output.h"
#include "xboard/engine_session.h"
#include "xboard/feature_line.h"

namespace {

AdapterConfig processConfig;
EngineLink processLink(processConfig);
OptionTable processOptions(processConfig, processLink);
InterfaceOutput processOutput;

}  // namespace

AdapterConfig& adapterConfig = processConfig;
EngineProcess& engineProcess = processLink.process;
EngineFeatures& engineFeatures = processLink.features;
PendingCommands& pendingCommands = processLink.pending;
LineReader& engineReader = processLink.reader;

void sendToEngine(const std::string& text) {
    processLink.send(text);
}

std::string engineCommandLine() {
    return processLink.commandLine();
}

void setEngineLineHandler(std::function<bool(const std::string&)> handler) {
    processLink.setLineHandler(std::move(handler));
}

bool startEngine() {
    return processLink.start();
}

const std::string& startFailureReason() {
    return processLink.startFailure();
}

std::string applyOption(const std::string& line) {
    return processOptions.apply(line);
}

std::vector<std::string> optionListLines() {
    return processOptions.lines();
}

bool defineExtraOption(const std::string& name, const std::string& definition) {
    return processOptions.extras.define(name, definition);
}

void applyExtraOption(const std::string& name, const std::string& value) {
    processOptions.extras.apply(name, value, processLink);
}

const std::vector<ExtraOption>& extraOptions() {
    return processOptions.extras.all();
}

void clearExtraOptions() {
    processOptions.extras.clear();
}

void addVisibleNames(const std::string& commaSeparated) {
    processOptions.addVisibleNames(commaSeparated);
}

bool isOptionVisible(const std::string& name) {
    return processOptions.isVisible(name);
}

void clearVisibleList() {
    processOptions.clearVisibleList();
}

bool readConfigFile(const std::string& fileName) {
    return processOptions.readConfigFile(fileName);
}

ConfigChoice readChosenConfigFile(const std::vector<std::string>& arguments) {
    return processOptions.readChosenConfigFile(arguments);
}

void setInterfaceWriter(std::function<void(const std::string&)> writer) {
    processOutput.setWriter(std::move(writer));
}

void handleFeatureLine(const std::string& line,
                       const std::function<void(const std::string&)>& send) {
    handleFeatureLine(line, processConfig, processLink.features, send);
}

EngineSession::EngineSession() : EngineSession(processConfig, processLink.features) {}
