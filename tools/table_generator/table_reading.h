// The table files of a class as the engine finds and reads them: under any
// of the names it tries, plain or compressed, each checked as the engine
// checks it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tbgen {

// The names the engine looks for, in its order: CLASS.nbw, then the
// compressed CLASS.nbw.emd, CLASS_nbw.emd and CLASSnbw.emd (nbb for the
// weak side to move).
std::vector<std::string> tableFileNames(int id, int side);

struct TableRead {
    std::string path;              // the file found; empty when there is none
    std::vector<uint8_t> entries;  // the bytes of the table, one per entry
    std::string error;             // why a file found could not be read
};

// The entries of the table of class id and side found in directory, read
// as the engine reads them: a plain file must have the expected size, a
// compressed one must pass the engine's header and checksum tests and
// decode block by block with the engine's decoder.
TableRead readTable(const std::string& directory, int id, int side);

}  // namespace tbgen
