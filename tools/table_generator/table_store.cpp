/*
 * Holds table files in memory under a byte budget, and checks and writes them on disk. A lookup
 * serves the held copy or reads the file, and stamps the table from a running clock; eviction
 * removes the table with the oldest stamp first. Loading does not look at the budget itself, so
 * room has to be made beforehand. The methods that add or remove tables all adjust heldBytes_,
 * which must stay the sum of the sizes held.
 */
#include "table_store.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "parallel_for.h"
#include "platform/table_file.h"
#include "table_files.h"
#include "tablebase/compressed_table.h"
#include "tablebase/tb_classes.h"

namespace tbgen {

namespace {

uint64_t expectedBytes(int id, int side) {
    return tbClasses[id].expectedEntries[side];
}

// Gives the bytes only if the file holds exactly `expected` of them: gcount shows a shorter file,
// and the peek past the last byte a longer one.
std::optional<std::vector<uint8_t>> readPlain(const std::string& path, uint64_t expected) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(expected);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(expected));
    if (static_cast<uint64_t>(in.gcount()) != expected || in.peek() != EOF) return std::nullopt;
    return bytes;
}

// The file's decoder when its header, checksum and index are sound and it
// holds `expected` bytes of table.
BlockDecoder* openSound(TableFile* file, uint64_t expected) {
    BlockDecoder* decoder = nullptr;
    if (openCompressedTable(file, decoder) != 0) return nullptr;
    const int64_t size = tableFileSize(file);
    // The last blockStart entry is where the final block ends, so it must equal the file size; a
    // cut or lengthened file fails here without a block being decoded. The sign is tested before
    // the cast, which would make a negative size a huge one.
    if (decoder->blockSize != MaxBlockBytes || decodedTableBytes(*decoder) != expected ||
        size < 0 || decoder->blockStart[decoder->blockCount] != static_cast<uint64_t>(size)) {
        freeBlockDecoder(decoder);
        return nullptr;
    }
    return decoder;
}

// Blocks decoded per task.
constexpr uint32_t BlocksPerTask = 256;

std::optional<std::vector<uint8_t>> readCompressed(const std::string& path, uint64_t expected,
                                                   int threads) {
    TableFile* file = openTableFile(path.c_str());
    if (!file) return std::nullopt;
    BlockDecoder* decoder = openSound(file, expected);
    closeTableFile(file);
    if (!decoder) return std::nullopt;
    std::vector<uint8_t> bytes(expected);
    // Rounded up so that a partial last group gets a task: 600 blocks make (600 + 255) / 256 = 3
    // tasks, the last with blocks 512 to 599.
    const uint32_t tasks = (decoder->blockCount + BlocksPerTask - 1) / BlocksPerTask;
    bool failed = false;
    try {
        tools::parallelFor(threads, tasks, [&](size_t task, int) {
            // Each task has its own file handle, context and block buffer. Tasks share the decoder
            // and write to separate ranges of `bytes`, so the copies need no lock.
            TableFile* own = openTableFile(path.c_str());
            if (!own) throw std::runtime_error("cannot open");
            auto context = std::make_unique<DecodeContext>();
            std::vector<uint8_t> block(MaxBlockBytes + BlockSlackBytes);
            const uint32_t first = static_cast<uint32_t>(task) * BlocksPerTask;
            const uint32_t last = std::min(decoder->blockCount, first + BlocksPerTask);
            bool good = true;
            for (uint32_t k = first; k < last && good; ++k) {
                good = decodeBlock(*decoder, own, k, *context, block.data());
                if (good)
                    std::copy(block.begin(), block.begin() + blockBytes(*decoder, k),
                              bytes.begin() + static_cast<std::ptrdiff_t>(k) * MaxBlockBytes);
            }
            // Closed before the throw, which would otherwise skip it and leak the handle.
            closeTableFile(own);
            if (!good) throw std::runtime_error("a block does not decode");
        });
    } catch (const std::runtime_error&) {
        // The exception becomes a flag so that the decoder is freed on this path as well.
        failed = true;
    }
    freeBlockDecoder(decoder);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace

// Of the compressed names readTable accepts, the store uses just this one, such as kqkr.nbw.emd.
std::string tablePath(const std::string& directory, int id, int side, bool compressed) {
    return directory + "/" + tableFileName(id, side) + (compressed ? ".emd" : "");
}

// A plain file is judged by its size alone, a compressed one by openSound; neither check decodes
// the table's contents.
bool tableFileSound(const std::string& path, int id, int side, bool compressed) {
    std::error_code error;
    if (!compressed) {
        const uintmax_t size = std::filesystem::file_size(path, error);
        return !error && size == expectedBytes(id, side);
    }
    TableFile* file = openTableFile(path.c_str());
    if (!file) return false;
    BlockDecoder* decoder = openSound(file, expectedBytes(id, side));
    closeTableFile(file);
    if (decoder) freeBlockDecoder(decoder);
    return decoder != nullptr;
}

// Writes beside the target and renames at the end, so a failed write leaves whatever stood at
// `path` as it was.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so the test after it also catches errors that
        // appear only then, along with a failed open.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::remove(temporary.c_str());
    return !error;
}

TableStore::TableStore(std::string directory, uint64_t budget, int threads,
                       std::function<void(const std::string&)> note)
    : directory_(std::move(directory)),
      budget_(budget),
      threads_(threads),
      note_(std::move(note)) {}

// The reference stays good while other tables are loaded, because map nodes do not move; it ends
// when makeRoom or drop removes the table, or keep replaces its bytes.
const std::vector<uint8_t>& TableStore::table(int id, int side) {
    auto found = tables_.find({id, side});
    if (found != tables_.end()) {
        found->second.lastUse = ++clock_;
        return found->second.bytes;
    }
    // The plain file is preferred. One that exists but is not whole throws, even if a compressed
    // one lies beside it.
    for (bool compressed : {false, true}) {
        const std::string path = tablePath(directory_, id, side, compressed);
        if (!std::filesystem::exists(path)) continue;
        std::optional<std::vector<uint8_t>> bytes =
            compressed ? readCompressed(path, expectedBytes(id, side), threads_)
                       : readPlain(path, expectedBytes(id, side));
        if (!bytes) throw std::runtime_error(path + " is not a whole table; remove it");
        if (note_) note_("read " + path);
        keep(id, side, std::move(*bytes));
        return tables_.at({id, side}).bytes;
    }
    throw std::runtime_error("no table " + tablePath(directory_, id, side, false) + "[.emd]");
}

void TableStore::keep(int id, int side, std::vector<uint8_t> bytes) {
    auto& held = tables_[{id, side}];
    // A new entry starts empty and subtracts 0; for a replaced table the old size must come off
    // before the move overwrites it.
    heldBytes_ -= held.bytes.size();
    held.bytes = std::move(bytes);
    held.lastUse = ++clock_;
    heldBytes_ += held.bytes.size();
}

// Evicts until `bytes` more would fit, sparing both sides of the classes in `needed`. With a
// budget of 100, 90 held and 30 asked for, tables go until at most 70 are held.
bool TableStore::makeRoom(uint64_t bytes, const std::vector<int>& needed) {
    while (heldBytes_ + bytes > budget_) {
        auto oldest = tables_.end();
        for (auto it = tables_.begin(); it != tables_.end(); ++it)
            if (std::find(needed.begin(), needed.end(), it->first.first) == needed.end() &&
                (oldest == tables_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // Only needed tables are left. Those evicted so far stay gone, though the answer is false.
        if (oldest == tables_.end()) return false;
        heldBytes_ -= oldest->second.bytes.size();
        tables_.erase(oldest);
    }
    return true;
}

// Forgets both sides of the class; a side not held is passed over.
void TableStore::drop(int id) {
    for (int side : {0, 1}) {
        auto found = tables_.find({id, side});
        if (found == tables_.end()) continue;
        heldBytes_ -= found->second.bytes.size();
        tables_.erase(found);
    }
}

}  // namespace tbgen
