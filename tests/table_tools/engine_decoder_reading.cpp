/*
 * Writes the bytes to a temporary file, opens it through the engine's table layer and joins the
 * decoded blocks into one vector. The decoder is freed before the table file is closed, and the
 * temporary file is removed whether or not the read succeeded.
 */
#include "engine_decoder_reading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/table_file.h"
#include "tablebase/compressed_table.h"

std::optional<std::vector<uint8_t>> readWithEngineDecoder(const std::vector<uint8_t>& file) {
    char path[] = "/tmp/emd-test-XXXXXX";
    int descriptor = mkstemp(path);
    if (descriptor < 0) return std::nullopt;
    bool written = write(descriptor, file.data(), file.size()) == static_cast<ssize_t>(file.size());
    close(descriptor);
    std::optional<std::vector<uint8_t>> table;
    TableFile* tableFile = written ? openTableFile(path) : nullptr;
    BlockDecoder* decoder = nullptr;
    if (tableFile && openCompressedTable(tableFile, decoder) == 0) {
        // Static, so all calls share this one context and two threads must not run this function
        // at once.
        static DecodeContext context;
        std::vector<uint8_t> block(MaxBlockBytes + BlockSlackBytes);
        table.emplace();
        for (uint32_t k = 0; k < decoder->blockCount && table; ++k) {
            // One refused block discards what was already gathered, so a caller gets no partial
            // table.
            if (!decodeBlock(*decoder, tableFile, k, context, block.data())) {
                table.reset();
                break;
            }
            table->insert(table->end(), block.begin(), block.begin() + blockBytes(*decoder, k));
        }
        if (table) {
            EXPECT_EQ(decodedTableBytes(*decoder), table->size());
        }
        freeBlockDecoder(decoder);
    }
    if (tableFile) closeTableFile(tableFile);
    std::remove(path);
    return table;
}
