// tbgen: computes endgame tables by retrograde analysis and writes them in
// the files tarnwick reads after "tbpath".
//   tbgen [--compress | --both] DIRECTORY CLASS...
// CLASS is a material signature of the engine's list ("kqk", "kqkr",
// "kbnk", ...). Each class gets DIRECTORY/CLASS.nbw (the strong side to move)
// and, unless one file serves both sides, DIRECTORY/CLASS.nbb; --compress
// writes the compressed form (CLASS.nbw.emd) instead, --both writes both.
// The directory is created when missing. Classes of up to five men.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "retrograde.h"
#include "table_encoder.h"
#include "table_files.h"
#include "tablebase/tb_classes.h"

namespace {

int usage() {
    std::cerr << "usage: tbgen [--compress | --both] DIRECTORY CLASS...\n";
    return 2;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    std::cerr << "tbgen: cannot write " << path << "\n";
    std::remove(path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool plain = true, compressed = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--compress") {
            plain = false, compressed = true;
        } else if (argument == "--both") {
            plain = compressed = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return usage();
        } else {
            words.push_back(argument);
        }
    }
    if (words.size() < 2) return usage();
    const std::string directory = words[0];
    std::vector<int> ids;
    for (size_t i = 1; i < words.size(); ++i) {
        int id = tbClassOfSignature(words[i].c_str());
        if (id == 0) {
            std::cerr << "tbgen: " << words[i] << " is not a class of the engine's list\n";
            return 2;
        }
        if (tbClassMen(id) > 5) {
            std::cerr << "tbgen: " << words[i] << ": six-man classes are beyond this generator\n";
            return 2;
        }
        ids.push_back(id);
    }

    std::error_code ignored;  // a directory that cannot be made fails at the first write
    std::filesystem::create_directories(directory, ignored);
    tbgen::TableSolver solver([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    try {
        for (int id : ids) {
            const tbgen::SolvedClass& solved = solver.solve(id);
            for (int side : tbgen::tableSides(id)) {
                const std::vector<uint8_t> table = tbgen::tableBytes(solved, side);
                const std::string path = directory + "/" + tbgen::tableFileName(id, side);
                if (plain && !writeFile(path, table)) return 1;
                if (compressed && !writeFile(path + ".emd", emd::encodeTable(table))) return 1;
                std::printf("%s written\n", tbgen::tableFileName(id, side).c_str());
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "tbgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
