#include "cli/vcard/VcardExport.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "cli/text/LastSent.h"
#include "cli/text/RecordMasks.h"
#include "store/records/ShopIds.h"
#include "text/AsciiCase.h"
#include "text/Utf8Glyphs.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kMaxLineOctets = 75;
constexpr std::string_view kNoNumber = "None";

// Each byte as itself: for text that is UTF-8 already.
constexpr Utf8GlyphTable MakeSameBytes() {
    Utf8GlyphTable table{};
    for (int b = 0; b < 256; ++b) {
        table[static_cast<std::size_t>(b)].size = 1;
        table[static_cast<std::size_t>(b)].bytes[0] = static_cast<char>(b);
    }
    return table;
}
constexpr Utf8GlyphTable kSameBytes = MakeSameBytes();

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether a line of text begins with label, in any case. A text with
// no line break (a plain field) has one line.
bool StartsALine(std::string_view text, std::string_view label, bool oneLine) {
    for (std::size_t at = 0;;) {
        if (StartsWithLetters(text.substr(at), label)) return true;
        if (oneLine) return false;
        at = text.find_first_of("\r\n", at);
        if (at == std::string_view::npos) return false;
        ++at;
    }
}

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Each byte as itself, but for the bytes an ASCII value escapes: the
// byte to put after the backslash.
constexpr std::array<char, 256> MakeAsciiEscapes() {
    std::array<char, 256> escapes{};
    for (const char c : {'\\', ',', ';'}) escapes[static_cast<unsigned char>(c)] = c;
    return escapes;
}
constexpr std::array<char, 256> kAsciiEscapes = MakeAsciiEscapes();

// The n bytes as UTF-8 through table, with \ , ; escaped and each line
// break (CR LF, CR, LF) as \n. The escaped bytes are ASCII and no glyph of
// the code page is ASCII but its own byte's, so escaping the code page's
// bytes and escaping their UTF-8 come to the same.
// Pre: out has room for 3 * n bytes.
char* WriteEscaped(char* out, const char* bytes, std::size_t n, const Utf8GlyphTable& table) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        switch (c) {
            case '\\':
            case ',':
            case ';':
                *out++ = '\\';
                *out++ = c;
                break;
            case '\r':
                if (i + 1 < n && bytes[i + 1] == '\n') ++i;
                [[fallthrough]];
            case '\n':
                *out++ = '\\';
                *out++ = 'n';
                break;
            default: out = WriteGlyphs(out, bytes + i, 1, table);
        }
    }
    return out;
}

// The same for printable ASCII, where only \ , and ; need more than
// themselves.
char* WriteAsciiEscaped(char* out, const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char escaped = kAsciiEscapes[static_cast<unsigned char>(bytes[i])];
        *out = escaped != 0 ? '\\' : bytes[i];
        out[1] = escaped;
        out += escaped != 0 ? 2 : 1;
    }
    return out;
}

// A cut goes back at most three bytes so as not to split a character: a
// physical line holds 71 of the line's octets at least.
constexpr std::size_t FoldedRoom(std::size_t n) { return n + 3 * (n / 71 + 1) + 2; }

// The line of n bytes at line, folded so that no physical line exceeds 75
// octets and no UTF-8 sequence is split, written at out (not overlapping
// line) and CR LF ended. Pre: out has room for FoldedRoom(n).
char* WriteFolded(char* out, const char* line, std::size_t n) {
    // The first physical line holds 75 octets; each continuation starts
    // with the one space of folding, so it holds 74 more.
    std::size_t room = kMaxLineOctets;
    while (n > room) {
        std::size_t cut = room;
        while (cut > 0 && IsContinuationByte(line[cut])) --cut;
        // Bytes that are no UTF-8 are cut where they stand.
        if (cut == 0) cut = room;
        out = Put(out, std::string_view(line, cut));
        out = Put(out, "\r\n ");
        line += cut;
        n -= cut;
        room = kMaxLineOctets - 1;
    }
    out = Put(out, std::string_view(line, n));
    return Put(out, "\r\n");
}

// A content line longer than a physical one, folded in its place.
char* FoldInPlace(char* start, char* end) {
    const auto n = static_cast<std::size_t>(end - start);
    // The longest line of a card is NOTE's: 90 bytes at most, each three
    // at most as UTF-8 or escaped.
    char line[512];
    if (n > sizeof line) std::abort();
    std::memcpy(line, start, n);
    return WriteFolded(start, line, n);
}

// The content line written from start to end, folded in its place and CR
// LF ended; the end of it all. Most lines are short, and only end.
inline char* EndLine(char* start, char* end) {
    if (static_cast<std::size_t>(end - start) <= kMaxLineOctets) return Put(end, "\r\n");
    return FoldInPlace(start, end);
}

// A field's bytes without their trailing blanks, by the record's masks.
struct FieldPlace {
    const char* bytes = nullptr;
    std::size_t size = 0;
    bool ascii = false;  // printable ASCII, no control byte
    bool plain = false;  // and nothing to escape: the bytes as they are
    std::string_view text() const { return {bytes, size}; }
};

template <Field kField>
FieldPlace PlaceOf(const RecordBytes& record, const RecordMasks& masks) {
    const std::size_t n = TextBytes<kField>(masks);
    const bool ascii = !AnyMarked<kField>(masks.special, n);
    const bool escaped = AnyMarked<kField>(masks.comma, n) || AnyMarked<kField>(masks.cardEscape, n);
    return {record.data() + Spec(kField).offset, n, ascii, ascii && !escaped};
}

// The fields a card is made of, each found once.
struct CardFields {
    FieldPlace name, address, city, state, zip, attention, phone, fax, misc;
    explicit CardFields(const RecordBytes& record, const RecordMasks& masks)
        : name(PlaceOf<Field::Name>(record, masks)), address(PlaceOf<Field::Address>(record, masks)),
          city(PlaceOf<Field::City>(record, masks)), state(PlaceOf<Field::State>(record, masks)),
          zip(PlaceOf<Field::Zip>(record, masks)), attention(PlaceOf<Field::Attention>(record, masks)),
          phone(PlaceOf<Field::Phone>(record, masks)), fax(PlaceOf<Field::Fax>(record, masks)),
          misc(PlaceOf<Field::Misc>(record, masks)) {}
};

// A field's bytes as they are, copied 32 bytes at once (past its end into
// the card's room; only its bytes count).
inline char* PutField(char* out, const FieldPlace& field) {
    std::memcpy(out, field.bytes, kFieldCopyBytes);
    return out + field.size;
}

// The field as a value: a plain one as it is, an ASCII one with its few
// escapes, any other as UTF-8 and escaped.
inline char* WriteValue(char* out, const FieldPlace& field) {
    if (field.plain) return PutField(out, field);
    if (field.ascii) return WriteAsciiEscaped(out, field.bytes, field.size);
    return WriteEscaped(out, field.bytes, field.size, kDataGlyphs);
}

// A TEL line, unless the number is blank or "None".
char* WriteNumber(char* out, std::string_view property, const FieldPlace& number) {
    if (number.size == 0 || (number.size == kNoNumber.size() && number.text() == kNoNumber)) return out;
    char* const line = out;
    return EndLine(line, WriteValue(Put(out, property), number));
}

// ADR and the TEL lines: the work address, phone and fax.
char* WriteAddressAndNumbers(char* out, const CardFields& fields) {
    char* const line = out;
    out = Put(out, "ADR;TYPE=WORK:;;");
    out = WriteValue(out, fields.address);
    *out++ = ';';
    out = WriteValue(out, fields.city);
    *out++ = ';';
    out = WriteValue(out, fields.state);
    *out++ = ';';
    out = WriteValue(out, fields.zip);
    out = EndLine(line, Put(out, ";USA"));
    out = WriteNumber(out, "TEL;TYPE=WORK,VOICE:", fields.phone);
    return WriteNumber(out, "TEL;TYPE=WORK,FAX:", fields.fax);
}

// The three parts of Last Sent joined by '/', as LastSentBytes gives
// them: at once when no part holds a blank (six digits, most often).
std::size_t SentBytes(const RecordBytes& record, const RecordMasks& masks, char (&sent)[kLastSentBytes]) {
    constexpr FieldSpec kSent = Spec(Field::LastSent1);
    static_assert(kLastSentBytes == 8 && Spec(Field::LastSent3).offset == kSent.offset + 4);
    if (RecordMasks::Bits<kSent.offset, 6>(masks.blank) != 0) return LastSentBytes(record, sent);
    const char* parts = record.data() + kSent.offset;
    const char text[kLastSentBytes] = {parts[0], parts[1], '/', parts[2], parts[3], '/', parts[4], parts[5]};
    std::memcpy(sent, text, sizeof text);
    return sizeof text;
}

// NOTE: the attention line, Misc and the last-sent line, one after the
// other with a line break between, as one value. A Misc with a line that
// looks like a label: both labelled lines are written, blank or not, so
// a reader takes the first and the last and leaves Misc whole. Written
// from the fields at once when every byte is plain; else the note is put
// together first and escaped as a whole (a CR at the end of one part
// makes one line break with the one after it).
char* WriteNote(char* out, const RecordBytes& record, const RecordMasks& masks, const CardFields& fields) {
    const FieldPlace& attention = fields.attention;
    const FieldPlace& misc = fields.misc;
    char sent[kLastSentBytes] = {};  // all eight copied at once below
    const std::size_t sentBytes = SentBytes(record, masks, sent);
    const bool labelsInMisc = misc.size > 0 && (StartsALine(misc.text(), kAttentionLabel, misc.ascii) ||
                                                StartsALine(misc.text(), kLastSentLabel, misc.ascii));
    const bool withAttention = attention.size > 0 || labelsInMisc, withMisc = misc.size > 0,
               withSent = sentBytes > 0 || labelsInMisc;
    if (!withAttention && !withMisc && !withSent) return out;
    // The sent bytes are the parts' bytes and '/'.
    constexpr FieldSpec kSent = Spec(Field::LastSent1);
    const bool sentPlain = (RecordMasks::Bits<kSent.offset, 6>(masks.special) |
                            RecordMasks::Bits<kSent.offset, 6>(masks.comma) |
                            RecordMasks::Bits<kSent.offset, 6>(masks.cardEscape)) == 0;
    char* const line = out;
    out = Put(out, "NOTE:");
    if (attention.plain && misc.plain && sentPlain) {
        const char* lineBreak = "";
        if (withAttention) out = PutField(Put(out, "Attention: "), attention), lineBreak = "\\n";
        if (withMisc) out = PutField(Put(out, lineBreak), misc), lineBreak = "\\n";
        if (withSent) {
            out = Put(Put(out, lineBreak), "Last sent: ");
            std::memcpy(out, sent, sizeof sent);
            out += sentBytes;
        }
        return EndLine(line, out);
    }
    char note[128];
    char* at = note;
    auto part = [&](std::string_view label, std::string_view text) {
        if (at != note) *at++ = '\n';
        if (!label.empty()) at = Put(Put(at, label), " ");
        at = Put(at, text);
    };
    if (withAttention) part(kAttentionLabel, attention.text());
    if (withMisc) part({}, misc.text());
    if (withSent) part(kLastSentLabel, std::string_view(sent, sentBytes));
    return EndLine(line, WriteEscaped(out, note, static_cast<std::size_t>(at - note), kDataGlyphs));
}

// Vocatrek's own lines: the categories, the state mark, a Status other
// than N, and the fields stored blank.
char* WriteVocatrekMarks(char* out, std::string_view stateCode, const RecordBytes& record, const CardFields& fields) {
    out = Put(out, "CATEGORIES:Vocatrek,");
    out = Put(out, stateCode);
    out = Put(out, "\r\n");
    out = Put(out, kStateMarker);
    *out++ = ':';
    out = Put(out, stateCode);
    out = Put(out, "\r\n");
    const char status = record[static_cast<std::size_t>(Spec(Field::Status).offset)];
    if (status != ' ' && status != 'N') {
        char* const line = out;
        out = Put(out, kStatusProperty);
        *out++ = ':';
        out = EndLine(line, WriteEscaped(out, &status, 1, kDataGlyphs));
    }
    bool anyBlank = false;
    auto blank = [&](Field field, const FieldPlace& place) {
        if (place.size > 0) return;
        out = anyBlank ? Put(out, ",") : Put(Put(out, kBlankProperty), ":");
        out = Put(out, Spec(field).name);
        anyBlank = true;
    };
    blank(Field::Attention, fields.attention);
    blank(Field::Phone, fields.phone);
    blank(Field::Fax, fields.fax);
    if (anyBlank) out = Put(out, "\r\n");
    return out;
}

constexpr std::string_view kCardStart = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:";
static_assert(kVcardUuidAt == kCardStart.size() + kUuidUrnPrefix.size());

}  // namespace

std::string EscapeVcardValue(std::string_view utf8) {
    std::string out(3 * utf8.size(), '\0');
    out.resize(static_cast<std::size_t>(WriteEscaped(out.data(), utf8.data(), utf8.size(), kSameBytes) - out.data()));
    return out;
}

void AppendFoldedLine(std::string& out, std::string_view line) {
    const std::size_t at = out.size();
    out.resize(at + FoldedRoom(line.size()));
    out.resize(static_cast<std::size_t>(WriteFolded(out.data() + at, line.data(), line.size()) - out.data()));
}

char* WriteVcard(char* out, std::string_view stateCode, const RecordBytes& record, std::string_view uuidText) {
    const RecordMasks masks = MasksOf(record);
    const CardFields fields(record, masks);
    out = Put(out, kCardStart);
    // The short lines of fixed form need no folding.
    out = Put(out, kUuidUrnPrefix);
    out = Put(out, uuidText);
    out = Put(out, "\r\n");
    char* line = out;
    out = EndLine(line, WriteValue(Put(out, "FN:"), fields.name));
    out = Put(out, "N:;;;;\r\n");
    line = out;
    out = EndLine(line, WriteValue(Put(out, "ORG:"), fields.name));
    out = WriteAddressAndNumbers(out, fields);
    out = WriteNote(out, record, masks, fields);
    out = WriteVocatrekMarks(out, stateCode, record, fields);
    return Put(out, "END:VCARD\r\n");
}

void AppendVcard(std::string& out, std::string_view stateCode, const RecordBytes& record,
                 const std::string& uuidText) {
    const std::size_t at = out.size();
    out.resize(at + kMaxVcardBytes);
    out.resize(static_cast<std::size_t>(WriteVcard(out.data() + at, stateCode, record, uuidText) - out.data()));
}

}  // namespace vocatrek::cli
