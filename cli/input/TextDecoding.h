#pragma once
// The text of an input as UTF-8, a piece at a time: a byte-order mark is
// read and dropped (UTF-8's, or UTF-16's in either byte order, whose text
// is converted), and a text in another encoding named by the user
// (`--encoding cp1252`) is converted by the system's iconv. A byte-order
// mark decides the encoding even when another was named: it cannot be
// wrong about the file it starts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/input/ByteSource.h"

namespace vocatrek::cli {

// Whether iconv knows the encoding name (for the command line to refuse
// a wrong --encoding before anything is read).
bool KnownEncoding(const std::string& name);

// A whole text in memory in the encoding named (iconv's name) as UTF-8;
// none when it is not text of that encoding, or the encoding is unknown.
std::optional<std::string> TextToUtf8(std::string_view bytes, const std::string& encoding);

class Utf8Text {
public:
    // encoding: iconv's name of the input's encoding; empty for UTF-8.
    // Pre: KnownEncoding(encoding) when it is not empty.
    Utf8Text(ByteSource& source, std::string encoding);
    ~Utf8Text();
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;

    // Up to n bytes of the text into buffer; 0 at its end, or where the
    // input stopped being text of its encoding (invalid() then says so).
    // UTF-8 input is handed on as it is: its cells are checked where they
    // are used. Pre: n >= 4.
    std::size_t Read(char* buffer, std::size_t n);

    // The bytes at the end were not text of the encoding.
    bool invalid() const { return invalid_; }
    // "UTF-8", "UTF-16LE", or the name given: what the input was read as.
    const std::string& encoding() const { return encoding_; }
    // Whether the input's bytes are handed on as they are (UTF-8), not
    // converted; known once the first piece was read.
    bool passesBytes() const { return !converting_; }

private:
    void Start();
    std::size_t Fill();

    ByteSource& source_;
    std::string encoding_;
    bool started_ = false;
    bool converting_ = false;
    bool invalid_ = false;
    bool ended_ = false;
    void* iconv_ = nullptr;  // iconv_t when converting
    std::unique_ptr<char[]> input_;
    std::size_t inputStart_ = 0, inputEnd_ = 0;
};

}  // namespace vocatrek::cli
