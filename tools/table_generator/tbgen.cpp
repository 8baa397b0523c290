// tbgen: computes endgame tables by retrograde analysis and writes them in
// the files tarnwick reads after "tbpath".
//   tbgen [--plain | --compress | --both] [--threads N] [--memory GB] DIRECTORY CLASS...
//   tbgen --all MEN [--plain] [--threads N] [--memory GB] DIRECTORY
//   tbgen --verify [--threads N] [--memory GB] DIRECTORY [CLASS...]
// CLASS is a material signature of the engine's list ("kqk", "kqkr",
// "kbnk", ...). Each class gets DIRECTORY/CLASS.nbw (the strong side to move)
// and, unless one file serves both sides, DIRECTORY/CLASS.nbb; --compress
// writes the compressed form (CLASS.nbw.emd) instead, --both writes both.
// The classes a named class's captures and promotions lead to are read from
// DIRECTORY when their files are there, and solved (not written) otherwise.
// --all makes every class of the list with at most MEN men (3, 4 or 5),
// compressed unless --plain is given, each solved once and in an order in
// which the classes a class leads to come first; a class whose files are
// already in DIRECTORY and sound is kept, so an interrupted run can be run
// again to go on. --threads (default: all processors) shares each pass out;
// --memory (default: the machine's memory less a margin) bounds the tables
// held. The directory is created when missing. Each class written gets its
// figures (table_summary.h) printed and kept as CLASS.txt. --verify checks
// finished tables (table_verify.h).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "retrograde.h"
#include "table_encoder.h"
#include "table_files.h"
#include "table_store.h"
#include "table_summary.h"
#include "tablebase/tb_classes.h"
#include "verify_command.h"

namespace {

int usage() {
    std::cerr << "usage: tbgen [--plain | --compress | --both] [--threads N] [--memory GB] "
                 "DIRECTORY CLASS...\n"
                 "       tbgen --all MEN [--plain] [--threads N] [--memory GB] DIRECTORY\n"
                 "       tbgen --verify [--threads N] [--memory GB] DIRECTORY [CLASS...]\n";
    return 2;
}

constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

uint64_t defaultMemory() {
    const int64_t machine = physicalMemoryBytes();
    if (machine <= 0) return uint64_t{4} << 30;
    // Leave a tenth, at least 2 GiB, to the system and the other programs.
    const int64_t margin = std::max<int64_t>(machine / 10, int64_t{2} << 30);
    return static_cast<uint64_t>(std::max<int64_t>(machine - margin, int64_t{1} << 30));
}

int pawnsOf(int id) {
    int pawns = 0;
    for (const char* c = tbClasses[id].signature; *c; ++c) pawns += *c == 'p';
    return pawns;
}

// Classes after the ones their moves lead to: fewer men first, then fewer
// pawns (captures take men away, promotions pawns).
void dependencyOrder(std::vector<int>& ids) {
    std::sort(ids.begin(), ids.end(), [](int a, int b) {
        const int menA = tbClassMen(a), menB = tbClassMen(b);
        if (menA != menB) return menA < menB;
        if (pawnsOf(a) != pawnsOf(b)) return pawnsOf(a) < pawnsOf(b);
        return a < b;
    });
}

uint64_t entriesOf(int id) {
    uint64_t entries = 0;
    for (int side : tbgen::tableSides(id)) entries += tbClasses[id].expectedEntries[side];
    return entries;
}

struct Job {
    int id;
    bool write;
};

struct Settings {
    std::string directory;
    bool plain = true, compressed = false;
    bool resume = false;
    int threads = 1;
    uint64_t memory = 0;
};

bool filesSound(const Settings& settings, int id) {
    for (int side : tbgen::tableSides(id)) {
        if (settings.plain &&
            !tbgen::tableFileSound(tbgen::tablePath(settings.directory, id, side, false), id, side,
                                   false))
            return false;
        if (settings.compressed &&
            !tbgen::tableFileSound(tbgen::tablePath(settings.directory, id, side, true), id, side,
                                   true))
            return false;
    }
    return true;
}

// Progress lines: one per class, and an overall line that a terminal shows
// in place.
class Progress {
  public:
    explicit Progress(uint64_t totalEntries)
        : terminal_(isatty(STDOUT_FILENO)),
          total_(totalEntries),
          start_(std::chrono::steady_clock::now()) {}

    void line(const std::string& text) {
        if (terminal_) std::printf("\r\033[K");
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        shown_ = false;
    }

    // A class is finished; made says whether it was solved here (the time
    // estimate counts only those).
    void finished(uint64_t entries, bool made) {
        done_ += entries;
        ++classes_;
        if (made)
            madeEntries_ += entries;
        else
            skipped_ += entries;
        const double seconds = elapsed();
        char text[200];
        int length =
            std::snprintf(text, sizeof text, "done %d classes, %.1f of %.1f M entries, %.0f s",
                          classes_, done_ / 1e6, total_ / 1e6, seconds);
        if (madeEntries_ > 0 && done_ < total_)
            std::snprintf(
                text + length, sizeof text - static_cast<size_t>(length), ", about %.0f s left",
                seconds / static_cast<double>(madeEntries_) * static_cast<double>(total_ - done_));
        if (terminal_) {
            std::printf("\r\033[K%s", text);
            shown_ = true;
        } else {
            std::printf("%s\n", text);
        }
        std::fflush(stdout);
    }

    void end() {
        if (shown_) std::printf("\n");
        std::fflush(stdout);
    }

    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    bool terminal_;
    uint64_t total_, done_ = 0, madeEntries_ = 0, skipped_ = 0;
    int classes_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
};

// Whether a later job's class leads to class id.
bool neededLater(const std::vector<Job>& jobs, size_t from, int id) {
    for (size_t j = from; j < jobs.size(); ++j) {
        const std::vector<int> exits = tbgen::exitClasses(jobs[j].id);
        if (std::find(exits.begin(), exits.end(), id) != exits.end()) return true;
    }
    return false;
}

int run(const Settings& settings, const std::vector<Job>& jobs) {
    uint64_t total = 0;
    for (const Job& job : jobs) total += entriesOf(job.id);
    Progress progress(total);
    tbgen::TableStore store(settings.directory, settings.memory, settings.threads,
                            [&](const std::string& text) { progress.line(text); });
    for (size_t j = 0; j < jobs.size(); ++j) {
        const int id = jobs[j].id;
        const char* signature = tbClasses[id].signature;
        if (settings.resume && filesSound(settings, id)) {
            progress.line(std::string(signature) + ": kept, its files are in place and sound");
            progress.finished(entriesOf(id), false);
            continue;
        }
        // Room for the class's work and the tables its moves lead to.
        const std::vector<int> exits = tbgen::exitClasses(id);
        uint64_t wanted = tbgen::solvingMemory(id);
        for (int exitId : exits)
            for (int side : tbgen::tableSides(exitId))
                if (!store.held(exitId, side)) wanted += tbClasses[exitId].expectedEntries[side];
        if (!store.makeRoom(wanted, exits)) {
            std::fprintf(stderr,
                         "tbgen: %s does not fit in %.2f GB: it needs %.2f GB beside the %.2f GB "
                         "of tables it reads\n",
                         signature, static_cast<double>(store.budget()) / GiB,
                         static_cast<double>(wanted) / GiB,
                         static_cast<double>(store.heldBytes()) / GiB);
            return 1;
        }
        tbgen::SolvedClass solved = tbgen::solveClass(id, store, settings.threads);
        const tbgen::SolveFigures& figures = solved.figures;
        char text[200];
        std::snprintf(text, sizeof text,
                      "%s solved: %llu entries, %llu positions, %d passes, %.1f s, longest win %d "
                      "moves",
                      signature, static_cast<unsigned long long>(entriesOf(id)),
                      static_cast<unsigned long long>(figures.positions), figures.passes,
                      figures.seconds, figures.longestWin);
        progress.line(text);
        const bool keep = neededLater(jobs, j + 1, id);
        tbgen::ClassSummary summary;
        summary.id = id;
        for (int side : tbgen::tableSides(id)) {
            std::vector<uint8_t> table = tbgen::tableBytes(solved, side, settings.threads);
            summary.side[side] = tbgen::summarizeSide(id, side, table);
            if (!solved.beyondScale[side].empty())
                progress.line(std::string(signature) + ": " +
                              std::to_string(solved.beyondScale[side].size()) +
                              " positions lost after 127 moves, at the entries the engine reads "
                              "as such");
            if (jobs[j].write) {
                const std::string path = tbgen::tablePath(settings.directory, id, side, false);
                if (settings.plain && !tbgen::writeWholeFile(path, table)) {
                    std::fprintf(stderr, "tbgen: cannot write %s\n", path.c_str());
                    return 1;
                }
                emd::EncoderOptions options;
                options.threads = settings.threads;
                if (settings.compressed &&
                    !tbgen::writeWholeFile(path + ".emd", emd::encodeTable(table, options))) {
                    std::fprintf(stderr, "tbgen: cannot write %s.emd\n", path.c_str());
                    return 1;
                }
                progress.line(tbgen::tableFileName(id, side) + " written");
            }
            if (keep || !jobs[j].write) store.keep(id, side, std::move(table));
        }
        if (tbClasses[id].flags & OneFile) summary.side[1] = summary.side[0];
        if (jobs[j].write) {
            if (!tbgen::writeSummaryFile(settings.directory, summary)) {
                std::fprintf(stderr, "tbgen: cannot write %s\n",
                             tbgen::summaryFileName(id).c_str());
                return 1;
            }
            std::string lines = tbgen::formatSummary(summary);
            lines.pop_back();  // the line feed progress.line adds
            progress.line(lines);
        }
        progress.finished(entriesOf(id), true);
    }
    progress.end();
    if (settings.resume) {
        // The whole set's sizes: the files as they are, and what the plain
        // form takes (a byte per entry).
        uint64_t files = 0, compressed = 0, plain = 0;
        for (const Job& job : jobs)
            for (int side : tbgen::tableSides(job.id)) {
                ++files;
                plain += tbClasses[job.id].expectedEntries[side];
                std::error_code error;
                const uintmax_t size = std::filesystem::file_size(
                    tbgen::tablePath(settings.directory, job.id, side, true), error);
                if (!error) compressed += size;
            }
        std::printf(
            "set of %zu classes in %llu files: %.3f GB compressed, %.3f GB plain (%llu and "
            "%llu bytes), %.0f s\n",
            jobs.size(), static_cast<unsigned long long>(files),
            static_cast<double>(compressed) / 1e9, static_cast<double>(plain) / 1e9,
            static_cast<unsigned long long>(compressed), static_cast<unsigned long long>(plain),
            progress.elapsed());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--verify")
        return runVerifyCommand(std::vector<std::string>(argv + 2, argv + argc));
    Settings settings;
    settings.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    settings.memory = defaultMemory();
    int allMen = 0;
    bool formGiven = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto number = [&](double low, double high) {
            if (i + 1 >= argc) return -1.0;
            char* end = nullptr;
            const double value = std::strtod(argv[++i], &end);
            return *end || value < low || value > high ? -1.0 : value;
        };
        if (argument == "--compress") {
            settings.plain = false, settings.compressed = true, formGiven = true;
        } else if (argument == "--both") {
            settings.plain = settings.compressed = true, formGiven = true;
        } else if (argument == "--plain") {
            settings.plain = true, settings.compressed = false, formGiven = true;
        } else if (argument == "--all") {
            const double men = number(3, 5);
            if (men != 3 && men != 4 && men != 5) return usage();
            allMen = static_cast<int>(men);
        } else if (argument == "--threads") {
            const double threads = number(1, 1024);
            if (threads < 1 || threads != static_cast<int>(threads)) return usage();
            settings.threads = static_cast<int>(threads);
        } else if (argument == "--memory") {
            const double gigabytes = number(0.01, 1 << 20);
            if (gigabytes < 0) return usage();
            settings.memory = static_cast<uint64_t>(gigabytes * GiB);
        } else if (!argument.empty() && argument[0] == '-') {
            return usage();
        } else {
            words.push_back(argument);
        }
    }
    std::vector<Job> jobs;
    if (allMen) {
        if (words.size() != 1) return usage();
        if (!formGiven) settings.plain = false, settings.compressed = true;
        settings.resume = true;
        std::vector<int> ids;
        for (int id = 1; id <= TbClassCount; ++id)
            if (tbClassMen(id) <= allMen) ids.push_back(id);
        dependencyOrder(ids);
        for (int id : ids) jobs.push_back({id, true});
    } else {
        if (words.size() < 2) return usage();
        std::vector<int> named;
        for (size_t i = 1; i < words.size(); ++i) {
            const int id = tbClassOfSignature(words[i].c_str());
            if (id == 0) {
                std::cerr << "tbgen: " << words[i] << " is not a class of the engine's list\n";
                return 2;
            }
            if (tbClassMen(id) > 5) {
                std::cerr << "tbgen: " << words[i]
                          << ": six-man classes are beyond this generator\n";
                return 2;
            }
            if (std::find(named.begin(), named.end(), id) == named.end()) named.push_back(id);
        }
        // The classes the named ones lead to, unless their files are there.
        std::vector<int> ids = named;
        for (size_t i = 0; i < ids.size(); ++i)
            for (int exitId : tbgen::exitClasses(ids[i])) {
                if (std::find(ids.begin(), ids.end(), exitId) != ids.end()) continue;
                bool onDisk = true;
                for (int side : tbgen::tableSides(exitId))
                    onDisk = onDisk &&
                             (tbgen::tableFileSound(tbgen::tablePath(words[0], exitId, side, false),
                                                    exitId, side, false) ||
                              tbgen::tableFileSound(tbgen::tablePath(words[0], exitId, side, true),
                                                    exitId, side, true));
                if (!onDisk) ids.push_back(exitId);
            }
        dependencyOrder(ids);
        for (int id : ids)
            jobs.push_back({id, std::find(named.begin(), named.end(), id) != named.end()});
    }
    settings.directory = words[0];
    std::error_code ignored;  // a directory that cannot be made fails at the first write
    std::filesystem::create_directories(settings.directory, ignored);
    try {
        return run(settings, jobs);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::cerr << "tbgen: " << error.what() << "\n";
        return 1;
    }
}
