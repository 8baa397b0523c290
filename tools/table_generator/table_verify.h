// An independent check of finished tables: every legal position of a class
// is set up on the engine's own board and its value worked out again from
// the positions its legal moves lead to (generated forwards by the engine's
// move generator, made and tested by its make-move code), with mates and
// stalemates at the leaves and the values after captures and promotions
// read from the smaller classes' files. The entry of every legal position
// must hold exactly that value, and every entry that no legal position
// has must hold 127.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "table_summary.h"

namespace tbgen {

struct VerifyOptions {
    int threads = 1;
    // Mismatches described per class (all are counted).
    int reportLimit = 10;
    // Tables kept in memory between classes, in bytes: the ones a class
    // reads are kept for the next classes as far as this allows.
    uint64_t keepBytes = uint64_t{8} << 30;
};

struct ClassVerdict {
    int id = 0;
    bool checked = false;  // false: a file was missing or broken (see problem)
    std::string problem;
    uint64_t positions = 0;            // legal positions looked at
    uint64_t mismatches = 0;           // positions and entries whose values are wrong
    std::vector<std::string> reports;  // the first reportLimit mismatches
    ClassSummary summary;
    double seconds = 0;
};

// The tables of one directory, read as the engine reads them and kept while
// they may be needed again.
class TableVerifier {
  public:
    TableVerifier(std::string directory, VerifyOptions options);
    ~TableVerifier();
    // Checks the tables of class id (up to five men).
    ClassVerdict verify(int id);

  private:
    struct Loaded;
    bool load(const std::vector<int>& ids, std::string& problem);
    std::string directory_;
    VerifyOptions options_;
    std::map<int, std::unique_ptr<Loaded>> loaded_;
    uint64_t useCount_ = 0;
};

// The classes that have a file in the directory, smallest first.
std::vector<int> classesInDirectory(const std::string& directory);

// The classes whose tables the positions of class id reach by one capture,
// promotion or both (bare kings excepted).
std::vector<int> classesReachedFrom(int id);

}  // namespace tbgen
