// Compressed tablebase files: any file is either refused by the header and
// block-index checks or gives a decoder whose blocks each decode or are
// refused, without reading or writing out of bounds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/table_file.h"
#include "tablebase/compressed_table.h"

namespace {

std::string path;

void removeFile() {
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/tablebase-fuzz.XXXXXX";
    const int descriptor = mkstemp(name);
    if (descriptor < 0) return 1;
    close(descriptor);
    path = name;
    std::atexit(removeFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    TableFile* file = openTableFile(path.c_str());
    if (file == nullptr) return 0;
    BlockDecoder* decoder = nullptr;
    if (openCompressedTable(file, decoder) == 0) {
        static DecodeContext context;
        std::vector<uint8_t> output(MaxBlockBytes + BlockSlackBytes);
        // A few blocks are enough: each is decoded on its own.
        for (uint32_t k = 0; k < decoder->blockCount && k < 64; ++k)
            decodeBlock(*decoder, file, k, context, output.data());
        freeBlockDecoder(decoder);
    }
    closeTableFile(file);
    return 0;
}
