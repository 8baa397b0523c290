/*
 * Turns the words after --verify into options, a directory and class ids, then has one verifier
 * work through the ids in order, printing each verdict as it comes. Wrong arguments end the run
 * with status 2 before any table is read. After that a bad class never stops the loop: it is
 * counted, and the count decides the closing line and the exit status.
 */
#include "verify_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "table_verify.h"
#include "tablebase/tb_classes.h"

namespace {

int usage() {
    std::cerr << "usage: tbgen --verify [--threads N] [--memory GB] DIRECTORY [CLASS...]\n";
    return 2;
}

// The whole text must be a number: "12x" leaves end at the x and is refused. A number too large
// for long is clamped by strtol to the largest long, so the range test refuses it as long as high
// is smaller. value is overwritten even when the result is false.
bool readCount(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int runVerifyCommand(const std::vector<std::string>& arguments) {
    tbgen::VerifyOptions options;
    options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> words;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        long value = 0;
        // As the last word, an option has no value to take, so it falls through to the '-' branch
        // below and gives the usage text.
        if (argument == "--threads" && i + 1 < arguments.size()) {
            if (!readCount(arguments[++i], 1, 1024, value)) return usage();
            options.threads = static_cast<int>(value);
        } else if (argument == "--memory" && i + 1 < arguments.size()) {
            char* end = nullptr;
            const double gigabytes = std::strtod(arguments[++i].c_str(), &end);
            // Written as a negated range so that "nan", which strtod accepts and which fails every
            // comparison, is refused too. The upper bound of 2^20 GiB is 2^50 bytes, well inside
            // uint64_t.
            if (*end || !(gigabytes >= 0 && gigabytes <= 1 << 20)) return usage();
            options.keepBytes = static_cast<uint64_t>(gigabytes * 1024 * 1024 * 1024);
        } else if (!argument.empty() && argument[0] == '-') {
            return usage();
        } else {
            words.push_back(argument);
        }
    }
    if (words.empty()) return usage();
    const std::string directory = words[0];
    std::vector<int> ids;
    for (size_t i = 1; i < words.size(); ++i) {
        const int id = tbClassOfSignature(words[i].c_str());
        if (id == 0) {
            std::cerr << "tbgen: " << words[i] << " is not a class of the engine's list\n";
            return 2;
        }
        ids.push_back(id);
    }
    if (words.size() == 1) ids = tbgen::classesInDirectory(directory);
    if (ids.empty()) {
        std::cerr << "tbgen: no tables in " << directory << "\n";
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    // One verifier serves the whole loop, since the tables it keeps between classes live in it.
    tbgen::TableVerifier verifier(directory, options);
    int failed = 0;
    uint64_t positions = 0, mismatches = 0;
    for (int id : ids) {
        const tbgen::ClassVerdict verdict = verifier.verify(id);
        const char* signature = tbClasses[id].signature;
        if (!verdict.checked) {
            std::printf("%s: not checked: %s\n", signature, verdict.problem.c_str());
            ++failed;
            std::fflush(stdout);
            continue;
        }
        positions += verdict.positions;
        mismatches += verdict.mismatches;
        std::printf("%s: %llu positions, %llu mismatches, %.1f s\n", signature,
                    static_cast<unsigned long long>(verdict.positions),
                    static_cast<unsigned long long>(verdict.mismatches), verdict.seconds);
        for (const std::string& report : verdict.reports)
            std::printf("  mismatch: %s\n", report.c_str());
        // With 25 mismatches and the default limit of 10 reports, this prints "and 15 more".
        if (verdict.mismatches > verdict.reports.size())
            std::printf("  ... and %llu more\n", static_cast<unsigned long long>(
                                                     verdict.mismatches - verdict.reports.size()));
        std::printf("%s", tbgen::formatSummary(verdict.summary).c_str());
        std::fflush(stdout);
        // Counts classes, not mismatches: one unreadable class and one with 3 mismatches end as "2
        // failed, 3 mismatches".
        if (verdict.mismatches) ++failed;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The joined string is a temporary that lives until the printf call ends, so its c_str() must
    // stay inside this expression.
    std::printf(
        "verified %zu classes, %llu positions, %.1f s: %s\n", ids.size(),
        static_cast<unsigned long long>(positions), seconds,
        failed ? (std::to_string(failed) + " failed, " + std::to_string(mismatches) + " mismatches")
                     .c_str()
               : "all correct");
    return failed ? 1 : 0;
}
