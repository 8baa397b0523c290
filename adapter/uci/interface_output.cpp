// Writing lines to the interface: one write per line under the interface
// write lock, each logged while the lock is held so that the log keeps the
// order of the writes.
#include "uci/interface_output.h"

#include <cstdio>
#include <mutex>

#include "logging/log.h"

namespace {

std::mutex interfaceWriteLock;
std::function<void(const std::string&)> interfaceWriter;

void writeToStandardOutput(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void sendToInterface(const std::string& text) {
    if (text.empty()) return;
    std::string line = text;
    if (line.back() != '\n') line += '\n';
    std::lock_guard<std::mutex> lock(interfaceWriteLock);
    if (interfaceWriter) {
        interfaceWriter(line);
    } else {
        writeToStandardOutput(line);
    }
    logLine(line, "C<");
}

void setInterfaceWriter(std::function<void(const std::string&)> writer) {
    std::lock_guard<std::mutex> lock(interfaceWriteLock);
    interfaceWriter = std::move(writer);
}
