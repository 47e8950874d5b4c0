#include "cli/vcard/VcardLines.h"

#include <algorithm>

#include "text/AsciiCase.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kEnd = -1;

bool IsBreak(int c) { return c == '\r' || c == '\n'; }
bool IsFold(int c) { return c == ' ' || c == '\t'; }

std::string_view Unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The transfer encodings 2.1 names without "ENCODING=".
bool IsBareEncoding(std::string_view word) {
    for (const std::string_view known : {"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT"})
        if (SameLetters(word, known)) return true;
    return false;
}

// "group.NAME;A=b;BARE" into its name and parameters; semicolons inside
// quotes belong to the value.
void SplitName(std::string_view text, ContentLine& line) {
    std::vector<std::string_view> pieces;
    bool quoted = false;
    std::size_t from = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] == '"') quoted = !quoted;
        if (k == text.size() || (text[k] == ';' && !quoted)) {
            pieces.push_back(text.substr(from, k - from));
            from = k + 1;
        }
    }
    std::string_view name = pieces.front();
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    line.name = AsciiUpperText(name);
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        const std::string_view piece = pieces[k];
        const auto equals = piece.find('=');
        if (equals == std::string_view::npos) {
            line.parameters.push_back({IsBareEncoding(piece) ? "ENCODING" : "TYPE", std::string(piece)});
            continue;
        }
        line.parameters.push_back({AsciiUpperText(piece.substr(0, equals)), std::string(Unquoted(piece.substr(equals + 1)))});
    }
}

}  // namespace

const std::string* ContentLine::Parameter(std::string_view wanted) const {
    for (const VcardParameter& p : parameters)
        if (p.name == wanted) return &p.value;
    return nullptr;
}

bool ContentLine::HasType(std::string_view type) const {
    for (const VcardParameter& p : parameters) {
        if (p.name != "TYPE") continue;
        std::string_view list = p.value;
        while (true) {
            const auto comma = list.find(',');
            if (SameLetters(Unquoted(list.substr(0, comma)), type)) return true;
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    return false;
}

VcardLines::VcardLines(Utf8Text& text, std::int64_t firstLine)
    : text_(text), buffer_(new char[kBufferBytes]), line_(firstLine) {}

VcardLines::~VcardLines() = default;

int VcardLines::Peek() {
    if (start_ == end_) {
        if (ended_) return kEnd;
        start_ = 0;
        end_ = text_.Read(buffer_.get(), kBufferBytes);
        if (end_ == 0) {
            ended_ = true;
            return kEnd;
        }
    }
    return static_cast<unsigned char>(buffer_[start_]);
}

int VcardLines::Get() {
    const int c = Peek();
    if (c != kEnd) ++start_;
    return c;
}

void VcardLines::EndOfPhysicalLine(int c) {
    if (c == '\r' && Peek() == '\n') Get();
    ++line_;
}

VcardLines::Next VcardLines::Fail(std::int64_t line, std::string message) {
    error_ = {line, std::move(message)};
    return Next::Error;
}

VcardLines::Next VcardLines::Read(ContentLine& line, const std::function<bool(const std::string& name)>& keep) {
    line.property = false;
    line.name.clear();
    line.parameters.clear();
    line.value.clear();
    line.kept = false;

    std::string head;
    while (true) {
        // Blank lines between cards are nothing.
        while (IsBreak(Peek())) EndOfPhysicalLine(Get());
        if (Peek() == kEnd) return EndInput();
        line.line = line_;
        const HeadEnd end = ReadHead(head, line.line);
        if (end == HeadEnd::TooLong) return Next::Error;
        if (end == HeadEnd::Colon) break;
        // A line that is only blanks is blank; anything else is no
        // property, and the caller says so.
        if (head.find_first_not_of(" \t") == std::string::npos) continue;
        line.name = std::move(head);
        return Next::Line;
    }
    line.property = true;
    SplitName(head, line);
    line.kept = keep(line.name);
    return ReadValue(line, static_cast<std::int64_t>(head.size()));
}

VcardLines::Next VcardLines::EndInput() {
    if (text_.invalid())
        return Fail(line_, "the text stops being " + text_.encoding() + " here" +
                               (text_.encoding() == "UTF-8" ? "" : " (is --encoding right?)"));
    return Next::End;
}

VcardLines::HeadEnd VcardLines::ReadHead(std::string& head, std::int64_t start) {
    head.clear();
    bool quoted = false;
    while (true) {
        const int c = Get();
        if (c == kEnd) return HeadEnd::LineEnd;
        if (IsBreak(c)) {
            EndOfPhysicalLine(c);
            if (IsFold(Peek())) {
                Get();
                continue;
            }
            return HeadEnd::LineEnd;
        }
        if (c == '"') quoted = !quoted;
        if (c == ':' && !quoted) return HeadEnd::Colon;
        if (head.size() == kMaxNameBytes) {
            Fail(start, "a property's name and parameters longer than " + std::to_string(kMaxNameBytes) +
                            " bytes: no vCard");
            return HeadEnd::TooLong;
        }
        head += static_cast<char>(c);
    }
}

VcardLines::Next VcardLines::ReadValue(ContentLine& line, std::int64_t headBytes) {
    const std::string* encoding = line.Parameter("ENCODING");
    const bool quotedPrintable = encoding != nullptr && (SameLetters(*encoding, "QUOTED-PRINTABLE") || SameLetters(*encoding, "Q"));
    std::int64_t length = headBytes;
    int last = 0;
    while (true) {
        const int c = Get();
        if (c == kEnd) break;
        if (IsBreak(c)) {
            EndOfPhysicalLine(c);
            if (quotedPrintable && last == '=') {
                // A soft line break: the "=" goes, the next line follows as it is.
                if (line.kept) line.value.pop_back();
                last = 0;
                continue;
            }
            if (IsFold(Peek())) {
                Get();
                continue;
            }
            break;
        }
        last = c;
        if (++length > kMaxLineBytes)
            return Fail(line.line, "a line longer than " + std::to_string(kMaxLineBytes / (1024 * 1024)) +
                                       " MiB: no vCard");
        if (!line.kept) continue;
        if (line.value.size() == kMaxValueBytes)
            return Fail(line.line, line.name + " is longer than " + std::to_string(kMaxValueBytes) + " bytes");
        line.value += static_cast<char>(c);
    }
    return Next::Line;
}

}  // namespace vocatrek::cli
