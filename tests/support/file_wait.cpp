/*
 * Rereads the whole file every 10 ms until the text appears or the deadline passes; a file not yet
 * there counts as empty, and even a zero time-out looks once.
 */
#include "file_wait.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"

bool waitForFileText(const std::string& path, const std::string& text, int timeoutMs) {
    const long long deadline = steadyMs() + timeoutMs;
    for (;;) {
        std::ifstream in(path);
        std::stringstream content;
        content << in.rdbuf();
        if (content.str().find(text) != std::string::npos) return true;
        if (steadyMs() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
