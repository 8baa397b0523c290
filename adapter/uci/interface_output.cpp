// Writing lines to the interface: one write per line under the interface
// write lock, each logged while the lock is held so that the log keeps the
// order of the writes.
#include "uci/interface_output.h"

#include <cstdio>

#include "logging/log.h"

void InterfaceOutput::send(const std::string& text) {
    if (text.empty()) return;
    std::string line = text;
    if (line.back() != '\n') line += '\n';
    std::lock_guard<std::mutex> lock(lock_);
    if (writer_) {
        writer_(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    logLine(line, "C<");
}

void InterfaceOutput::setWriter(std::function<void(const std::string&)> writer) {
    std::lock_guard<std::mutex> lock(lock_);
    writer_ = std::move(writer);
}
