// TextFile: the adapter's file access for the configuration, pre-setup and
// log files: line reading with carriage returns dropped, and line writing
// with carriage-return-line-feed line ends.
#pragma once

#include <cstdio>
#include <string>

class TextFile {
  public:
    enum class Access { Read, Write };

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Read: the file must exist. Write: opens for reading and writing,
    // created when missing; with append the position is put at the end.
    bool open(const std::string& name, Access access, bool append);
    bool isOpen() const { return file_ != nullptr; }
    // The next line without its line feed, carriage returns dropped; true at
    // a line feed, or at the end of the file when the line is not empty.
    bool readLine(std::string& line);
    // Writes the bytes at the current position.
    bool write(const std::string& bytes);
    // Line ends become CR LF (CR LF pairs first become LF, then every LF
    // CR LF); a text not ending in a line feed gets one CR LF.
    bool writeLine(const std::string& text);
    void close();

  private:
    std::FILE* file_ = nullptr;
};

// The line-end conversion of writeLine (exposed for tests).
std::string toCrLfLines(const std::string& text);
