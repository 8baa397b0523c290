// The finished tables a run of tbgen has at hand: held in memory while they
// fit in its budget, read back from the table directory when they are asked
// for again. Files are written under a temporary name and renamed when
// complete, so that a file with a table's name is always a whole table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "retrograde.h"

namespace tbgen {

// The path of a table file in a directory, plain or compressed (".emd").
std::string tablePath(const std::string& directory, int id, int side, bool compressed);

// Whether the file holds a whole table of class id and side: a plain file
// of the expected size, or a compressed file whose header, checksum and
// block index are sound and describe that many entries.
bool tableFileSound(const std::string& path, int id, int side, bool compressed);

// Writes bytes to path through a temporary file beside it; false (with the
// temporary file removed) when that fails.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

class TableStore : public ExitTables {
  public:
    // note is called with a line of text for every table read from a file.
    TableStore(std::string directory, uint64_t budget, int threads,
               std::function<void(const std::string&)> note);

    // The table from memory, or read from the directory (plain or
    // compressed, whichever is there). Throws std::runtime_error when the
    // directory has no sound file of it.
    const std::vector<uint8_t>& table(int id, int side) override;
    bool held(int id, int side) const { return tables_.count({id, side}) != 0; }
    // Takes a finished table into memory.
    void keep(int id, int side, std::vector<uint8_t> bytes);
    // Drops tables, least recently used first and never those of the
    // classes in needed, until `bytes` more fit in the budget; false when
    // they cannot be made to fit.
    bool makeRoom(uint64_t bytes, const std::vector<int>& needed);
    void drop(int id);
    uint64_t heldBytes() const { return heldBytes_; }
    uint64_t budget() const { return budget_; }

  private:
    struct Held {
        std::vector<uint8_t> bytes;
        uint64_t lastUse = 0;
    };
    std::string directory_;
    uint64_t budget_;
    int threads_;
    std::function<void(const std::string&)> note_;
    std::map<std::pair<int, int>, Held> tables_;
    uint64_t heldBytes_ = 0, clock_ = 0;
};

}  // namespace tbgen
