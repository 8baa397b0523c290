// TextFile on C streams; every write is flushed at once so that the log
// on disk is complete whenever the program ends.
#include "logging/text_file.h"

#include "platform/file_paths.h"

// Wraps one C stream that the object owns: open first closes any earlier stream, close may be
// repeated, and the destructor closes what is left. Reads and writes without an open stream return
// false. Reading drops carriage returns, and writeLine puts them in through toCrLfLines.
TextFile::~TextFile() {
    close();
}

bool TextFile::open(const std::string& name, Access access, bool append) {
    close();
    file_ = access == Access::Read ? openFileForReading(name) : openFileForUpdate(name);
    if (file_ && access == Access::Write && append) std::fseek(file_, 0, SEEK_END);
    return file_ != nullptr;
}

bool TextFile::readLine(std::string& line) {
    line.clear();
    if (!file_) return false;
    for (;;) {
        int c = std::fgetc(file_);
        // A last line without a line feed is still delivered; the next call then returns false.
        if (c == EOF) return !line.empty();
        if (c == '\r') continue;
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
}

bool TextFile::write(const std::string& bytes) {
    if (!file_) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    // The flush runs even after a short write, and both must succeed.
    return std::fflush(file_) == 0 && ok;
}

bool TextFile::writeLine(const std::string& text) {
    return write(toCrLfLines(text));
}

void TextFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::string toCrLfLines(const std::string& text) {
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // Reducing pairs first keeps "a\r\nb" from becoming "a\r\r\nb\r\n"; a lone carriage return
        // stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines += text[i];
    }
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    if (out.empty() || out.back() != '\n') out += "\r\n";
    return out;
}
