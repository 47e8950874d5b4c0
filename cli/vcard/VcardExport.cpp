#include "cli/vcard/VcardExport.h"

#include <vector>

#include "text/AsciiCase.h"
#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "store/records/ShopIds.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kMaxLineOctets = 75;
constexpr std::string_view kNoNumber = "None";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether a line of text begins with label, in any case.
bool StartsALine(std::string_view text, std::string_view label) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if ((at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') && StartsWithLetters(text.substr(at), label))
            return true;
    return false;
}

}  // namespace

std::string EscapeVcardValue(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ',': out += "\\,"; break;
            case ';': out += "\\;"; break;
            case '\r':
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

void AppendFoldedLine(std::string& out, std::string_view line) {
    // The first physical line holds 75 octets; each continuation starts
    // with the one space of folding, so it holds 74 more.
    std::size_t room = kMaxLineOctets;
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && IsContinuationByte(line[cut])) --cut;
        out += line.substr(0, cut);
        out += "\r\n ";
        line.remove_prefix(cut);
        room = kMaxLineOctets - 1;
    }
    out += line;
    out += "\r\n";
}

namespace {

// ADR and the TEL lines: the work address, phone and fax (a number of
// "None" is no number).
void AppendAddressAndNumbers(std::string& out, const RecordBytes& record) {
    AppendFoldedLine(out, "ADR;TYPE=WORK:;;" + EscapeVcardValue(FieldToUtf8(record, Field::Address)) + ";" +
                              EscapeVcardValue(FieldToUtf8(record, Field::City)) + ";" +
                              EscapeVcardValue(FieldToUtf8(record, Field::State)) + ";" +
                              EscapeVcardValue(FieldToUtf8(record, Field::Zip)) + ";USA");
    const std::string phone = FieldToUtf8(record, Field::Phone);
    if (!phone.empty() && phone != kNoNumber)
        AppendFoldedLine(out, "TEL;TYPE=WORK,VOICE:" + EscapeVcardValue(phone));
    const std::string fax = FieldToUtf8(record, Field::Fax);
    if (!fax.empty() && fax != kNoNumber) AppendFoldedLine(out, "TEL;TYPE=WORK,FAX:" + EscapeVcardValue(fax));
}

// NOTE: the attention line, Misc and the last-sent line. A Misc with a
// line that looks like a label: both labelled lines are written, blank
// or not, so a reader takes the first and the last and leaves Misc whole.
void AppendNote(std::string& out, const RecordBytes& record) {
    const std::string misc = FieldToUtf8(record, Field::Misc);
    const bool labelsInMisc = StartsALine(misc, kAttentionLabel) || StartsALine(misc, kLastSentLabel);
    std::vector<std::string> notes;
    if (std::string attention = FieldToUtf8(record, Field::Attention); !attention.empty() || labelsInMisc)
        notes.push_back(std::string(kAttentionLabel) + " " + attention);
    if (!misc.empty()) notes.push_back(misc);
    if (std::string sent = LastSentText(record); !sent.empty() || labelsInMisc)
        notes.push_back(std::string(kLastSentLabel) + " " + sent);
    if (notes.empty()) return;
    std::string note;
    for (const std::string& line : notes) {
        if (!note.empty()) note += '\n';
        note += line;
    }
    AppendFoldedLine(out, "NOTE:" + EscapeVcardValue(note));
}

// Vocatrek's own lines: the categories, the state mark, a Status other
// than N, and the fields stored blank.
void AppendVocatrekMarks(std::string& out, std::string_view stateCode, const RecordBytes& record) {
    out += "CATEGORIES:Vocatrek,";
    out += stateCode;
    out += "\r\n";
    out += kStateMarker;
    out += ':';
    out += stateCode;
    out += "\r\n";
    if (const std::string status = FieldToUtf8(record, Field::Status); !status.empty() && status != "N")
        AppendFoldedLine(out, std::string(kStatusProperty) + ":" + EscapeVcardValue(status));
    bool anyBlank = false;
    for (const Field field : {Field::Attention, Field::Phone, Field::Fax}) {
        if (!TrimTrailingBlanks(FieldBytes(record, field)).empty()) continue;
        out += anyBlank ? "," : std::string(kBlankProperty) + ":";
        out += Spec(field).name;
        anyBlank = true;
    }
    if (anyBlank) out += "\r\n";
}

}  // namespace

void AppendVcard(std::string& out, std::string_view stateCode, const RecordBytes& record,
                 const std::string& uuidText) {
    const std::string name = EscapeVcardValue(FieldToUtf8(record, Field::Name));
    AppendFoldedLine(out, "BEGIN:VCARD");
    AppendFoldedLine(out, "VERSION:3.0");
    // The short lines of fixed form need no folding.
    out += "UID:";
    out += kUuidUrnPrefix;
    out += uuidText;
    out += "\r\n";
    AppendFoldedLine(out, "FN:" + name);
    AppendFoldedLine(out, "N:;;;;");
    AppendFoldedLine(out, "ORG:" + name);
    AppendAddressAndNumbers(out, record);
    AppendNote(out, record);
    AppendVocatrekMarks(out, stateCode, record);
    AppendFoldedLine(out, "END:VCARD");
}

}  // namespace vocatrek::cli
