#include "cli/vcard/VcardImport.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "text/AsciiCase.h"
#include "cli/text/FieldText.h"
#include "cli/input/TextDecoding.h"
#include "cli/vcard/VcardExport.h"
#include "cli/vcard/VcardLines.h"

namespace vocatrek::cli {

namespace {

constexpr ImportWording kVcardWording = {
    .names = {"X-VOCATREK-STATE", "Name", "Address", "City", "State", "Zip", "Attention", "Phone", "Fax", "Misc",
              "Last sent", "X-VOCATREK-STATUS", "UID"},
    .noState = "the card names no state file (no X-VOCATREK-STATE, no region in its ADR); --state XX puts every "
               "card in one",
};

// The properties whose values are read; every other one is passed over.
bool Wanted(const std::string& name) {
    static constexpr std::array<std::string_view, 10> kWanted = {
        "BEGIN", "END", "ORG", "FN", "ADR", "TEL", "NOTE", kStateMarker, kStatusProperty, kBlankProperty};
    return std::find(kWanted.begin(), kWanted.end(), name) != kWanted.end();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "=XX" made the byte it stands for; an "=" that starts no such pair is
// kept as it is.
std::string DecodeQuotedPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '=' && k + 2 < text.size()) {
            const int high = HexDigit(text[k + 1]);
            const int low = HexDigit(text[k + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                k += 2;
                continue;
            }
        }
        out += text[k];
    }
    return out;
}

// The escapes \\ \, \; \n (and \N) undone; any other backslash is kept.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\' || k + 1 == text.size()) {
            out += text[k];
            continue;
        }
        const char next = text[k + 1];
        if (next == '\\' || next == ',' || next == ';') {
            out += next;
        } else if (next == 'n' || next == 'N') {
            out += '\n';
        } else {
            out += '\\';
            out += next;
        }
        ++k;
    }
    return out;
}

// The parts of a structured value (ADR, ORG), split at the semicolons no
// backslash escapes, each unescaped.
std::vector<std::string> Components(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] == '\\') {
            ++k;
            continue;
        }
        if (k >= text.size() || text[k] == ';') {
            parts.push_back(Unescape(text.substr(from, std::min(k, text.size()) - from)));
            from = k + 1;
        }
    }
    return parts;
}

std::string ComponentOf(const std::vector<std::string>& parts, std::size_t k) {
    return k < parts.size() ? parts[k] : std::string();
}

bool Blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The lines of a text, at CR LF, LF or CR.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] != '\r' && text[k] != '\n') continue;
        lines.push_back(text.substr(from, k - from));
        if (k + 1 < text.size() && text[k] == '\r' && text[k + 1] == '\n') ++k;
        from = k + 1;
    }
    return lines;
}

// The text after a label and the one blank after it.
std::string_view AfterLabel(std::string_view line, std::string_view label) {
    line.remove_prefix(label.size());
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return line;
}

// A property's value as read: decoded, still escaped, and its line.
struct CardValue {
    std::string text;
    std::int64_t line = 0;
    bool given() const { return line != 0; }
};

struct Card {
    std::int64_t line = 0;  // of BEGIN:VCARD; 0: no card open
    bool bad = false;       // a problem was told: the card is not taken
    CardValue org, fn, workAddress, address, workPhone, phone, workFax, fax, state, status, note, blank;
};

class CardReading {
public:
    // carried: where each card taken says which columns it carried.
    CardReading(ByteSource& source, const ImportSettings& settings, const ImportSink& sink, ImportTally& tally,
                std::int64_t firstLine, CardShop* carried = nullptr)
        : settings_(settings), tally_(tally), text_(source, settings.encoding), lines_(text_, firstLine),
          check_(settings, kVcardWording, sink, tally), firstLine_(firstLine), carried_(carried) {}

    void Run();

private:
    // A content line: the start or end of a card, or one of its
    // properties, or a line told as out of place.
    void ReadProperty(const ContentLine& line);
    void TellNotAProperty(const ContentLine& line);
    void TellOutsideCard(const ContentLine& line);
    void BeginCard(const ContentLine& line, bool isCardMark);
    // A property's value kept in the card: the first of each, a work
    // address or number besides, every NOTE.
    void KeepValue(const ContentLine& line);
    // The card ended: its values checked as a shop.
    void TakeCard();
    std::optional<std::string> Decode(const ContentLine& line);
    void RefuseCard(std::int64_t line, std::string message) {
        check_.ReportProblem(line, 0, std::move(message));
        card_.bad = true;
    }

    const ImportSettings& settings_;
    ImportTally& tally_;
    Utf8Text text_;
    VcardLines lines_;
    ImportCheck check_;
    std::int64_t firstLine_;
    CardShop* carried_;
    Card card_;
    bool anyCard_ = false;
    bool toldOutside_ = false;  // of the lines since the last card
    ImportValues values_;
};

void CardReading::Run() {
    ContentLine line;
    while (true) {
        const VcardLines::Next next = lines_.Read(line, Wanted);
        if (next == VcardLines::Next::Error) {
            check_.ReportProblem(lines_.error().line, 0, lines_.error().message);
            tally_.stopped = true;
            break;
        }
        if (next == VcardLines::Next::End) {
            if (card_.line != 0) check_.ReportProblem(card_.line, 0, "the card begun here has no END:VCARD");
            else if (!anyCard_ && tally_.problems == 0)
                check_.ReportProblem(firstLine_, 0, "no vCard here (no BEGIN:VCARD)");
            break;
        }
        ReadProperty(line);
    }
    tally_.lines = lines_.line();
}

std::optional<std::string> CardReading::Decode(const ContentLine& line) {
    std::string bytes;
    const std::string* encoding = line.Parameter("ENCODING");
    const bool quotedPrintable =
        encoding != nullptr && (SameLetters(*encoding, "QUOTED-PRINTABLE") || SameLetters(*encoding, "Q"));
    if (quotedPrintable) {
        bytes = DecodeQuotedPrintable(line.value);
    } else if (encoding != nullptr && (SameLetters(*encoding, "B") || SameLetters(*encoding, "BASE64"))) {
        RefuseCard(line.line, line.name + " is in base64, which is read only for pictures and sounds");
        return std::nullopt;
    } else {
        bytes = line.value;
    }
    // The bytes of a value are in its CHARSET when they are still the
    // file's own: quoted-printable ones, or any of a file read as UTF-8.
    // Quoted-printable bytes of a file read in another encoding are in
    // that one.
    const std::string* charset = line.Parameter("CHARSET");
    std::string from;
    if (charset != nullptr && (quotedPrintable || text_.passesBytes())) from = *charset;
    else if (quotedPrintable && !text_.passesBytes() && !settings_.encoding.empty()) from = settings_.encoding;
    if (from.empty()) return bytes;
    if (!KnownEncoding(from)) {
        RefuseCard(line.line, "CHARSET \"" + from + "\" of " + line.name + " is no encoding this system knows");
        return std::nullopt;
    }
    std::optional<std::string> text = TextToUtf8(bytes, from);
    if (!text) RefuseCard(line.line, line.name + " is not text of " + from);
    return text;
}

void CardReading::ReadProperty(const ContentLine& line) {
    if (!line.property) {
        TellNotAProperty(line);
        return;
    }
    const bool isCardMark = SameLetters(TrimTrailingBlanks(line.value), "VCARD");
    if (line.name == "BEGIN") {
        BeginCard(line, isCardMark);
    } else if (card_.line == 0) {
        TellOutsideCard(line);
    } else if (line.name == "END") {
        if (isCardMark) TakeCard();
        else RefuseCard(line.line, "END:" + line.value + " inside a card");
    } else if (line.kept) {
        KeepValue(line);
    }
}

void CardReading::TellNotAProperty(const ContentLine& line) {
    if (card_.line != 0) {
        RefuseCard(line.line, "not a property of the card (no \":\")");
    } else if (!toldOutside_) {
        check_.ReportProblem(line.line, 0, "text outside a card (no BEGIN:VCARD before it)");
        toldOutside_ = true;
    }
}

void CardReading::TellOutsideCard(const ContentLine& line) {
    if (toldOutside_) return;
    check_.ReportProblem(line.line, 0,
                         line.name == "END" ? "END:VCARD without its BEGIN:VCARD"
                                            : "text outside a card (no BEGIN:VCARD before it)");
    toldOutside_ = true;
}

void CardReading::BeginCard(const ContentLine& line, bool isCardMark) {
    if (!isCardMark) {
        // What follows, to its END, is told no more.
        check_.ReportProblem(line.line, 0, "BEGIN:" + line.value + " is no vCard");
        card_ = Card{};
        toldOutside_ = true;
        return;
    }
    if (card_.line != 0) check_.ReportProblem(card_.line, 0, "the card begun here has no END:VCARD before the next card");
    card_ = Card{};
    card_.line = line.line;
    anyCard_ = true;
    if (carried_ != nullptr) ++carried_->cards;
    toldOutside_ = false;
}

void CardReading::KeepValue(const ContentLine& line) {
    std::optional<std::string> value = Decode(line);
    if (!value) return;
    auto take = [&](CardValue& taken) {
        if (taken.given()) return;
        taken.text = std::move(*value);
        taken.line = line.line;
    };
    if (line.name == "ORG") {
        take(card_.org);
    } else if (line.name == "FN") {
        take(card_.fn);
    } else if (line.name == "ADR") {
        if (line.HasType("WORK") && !card_.workAddress.given()) card_.workAddress = {*value, line.line};
        take(card_.address);
    } else if (line.name == "TEL") {
        const bool fax = line.HasType("FAX");
        if (line.HasType("WORK") && !(fax ? card_.workFax : card_.workPhone).given())
            (fax ? card_.workFax : card_.workPhone) = {*value, line.line};
        take(fax ? card_.fax : card_.phone);
    } else if (line.name == "NOTE") {
        // Every NOTE of the card, one after the other.
        if (!card_.note.given()) {
            take(card_.note);
        } else if (card_.note.text.size() + value->size() >= VcardLines::kMaxValueBytes) {
            RefuseCard(line.line, "the card's notes are longer than " + std::to_string(VcardLines::kMaxValueBytes) +
                                      " bytes");
        } else {
            card_.note.text += "\\n" + *value;
        }
    } else if (line.name == kStateMarker) {
        take(card_.state);
    } else if (line.name == kStatusProperty) {
        take(card_.status);
    } else if (line.name == kBlankProperty) {
        take(card_.blank);
    }
}

// The value of a column from a card, at the line of its property; a
// blank one is no value.
void SetValue(ImportValues& values, CsvColumn column, std::string text, std::int64_t line) {
    if (Blank(text)) return;
    values.Set(column, line) = std::move(text);
}

// The name: ORG's first component, else FN.
void SetName(const Card& card, ImportValues& values) {
    std::string name = card.org.given() ? ComponentOf(Components(card.org.text), 0) : std::string();
    if (Blank(name) && card.fn.given()) SetValue(values, CsvColumn::Name, Unescape(card.fn.text), card.fn.line);
    else SetValue(values, CsvColumn::Name, std::move(name), card.org.line);
}

// Address, City, State and Zip: of the work address, else the first.
void SetAddress(const Card& card, ImportValues& values) {
    const CardValue& address = card.workAddress.given() ? card.workAddress : card.address;
    if (!address.given()) return;
    const std::vector<std::string> parts = Components(address.text);
    const std::string street = ComponentOf(parts, 2);
    SetValue(values, CsvColumn::Address, Blank(street) ? ComponentOf(parts, 1) : street, address.line);
    SetValue(values, CsvColumn::City, ComponentOf(parts, 3), address.line);
    SetValue(values, CsvColumn::State, ComponentOf(parts, 4), address.line);
    SetValue(values, CsvColumn::Zip, ComponentOf(parts, 5), address.line);
}

// Phone and Fax: the work number, else the first; a tel: URI's number.
void SetNumbers(const Card& card, ImportValues& values) {
    auto number = [&](CsvColumn column, const CardValue& work, const CardValue& any) {
        const CardValue& taken = work.given() ? work : any;
        if (!taken.given()) return;
        std::string text = Unescape(taken.text);
        if (StartsWithLetters(text, "tel:")) text.erase(0, 4);
        SetValue(values, column, std::move(text), taken.line);
    };
    number(CsvColumn::Phone, card.workPhone, card.phone);
    number(CsvColumn::Fax, card.workFax, card.fax);
}

// NOTE's lines: the attention line and the last-sent line by their
// labels, every other line Misc.
void SetNote(const Card& card, ImportValues& values) {
    if (!card.note.given()) return;
    const std::string note = Unescape(card.note.text);
    const std::vector<std::string_view> lines = LinesOf(note);
    std::size_t attention = lines.size(), sent = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (attention == lines.size() && StartsWithLetters(lines[k], kAttentionLabel)) attention = k;
        else if (StartsWithLetters(lines[k], kLastSentLabel)) sent = k;
    }
    std::string misc;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k == attention || k == sent) continue;
        if (!misc.empty()) misc += '\n';
        misc += lines[k];
    }
    if (attention < lines.size())
        SetValue(values, CsvColumn::Attention, std::string(AfterLabel(lines[attention], kAttentionLabel)),
                 card.note.line);
    if (sent < lines.size())
        SetValue(values, CsvColumn::LastSent, std::string(AfterLabel(lines[sent], kLastSentLabel)), card.note.line);
    SetValue(values, CsvColumn::Misc, std::move(misc), card.note.line);
}

// The fields Vocatrek's card says were stored blank, unless a value is
// given.
void MarkStoredBlanks(const Card& card, ImportValues& values) {
    const std::string blank = Unescape(card.blank.text);
    for (std::string_view list = blank; !list.empty();) {
        const auto comma = list.find(',');
        const std::string_view field = list.substr(0, comma);
        for (const CsvColumn column : {CsvColumn::Attention, CsvColumn::Phone, CsvColumn::Fax}) {
            const auto index = static_cast<std::size_t>(column);
            if (SameLetters(field, kCsvColumns[index].name) && values.line[index] == 0) values.storedBlank[index] = true;
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
}

// The columns the card has a property for.
void NoteCarried(const Card& card, std::array<bool, kCsvColumns.size()>& carried) {
    auto mark = [&](std::initializer_list<CsvColumn> columns, bool given) {
        for (const CsvColumn column : columns) carried[static_cast<std::size_t>(column)] = given;
    };
    mark({CsvColumn::Name}, card.org.given() || card.fn.given());
    mark({CsvColumn::Address, CsvColumn::City, CsvColumn::State, CsvColumn::Zip},
         card.address.given() || card.workAddress.given());
    mark({CsvColumn::Phone}, card.phone.given() || card.workPhone.given());
    mark({CsvColumn::Fax}, card.fax.given() || card.workFax.given());
    mark({CsvColumn::Attention, CsvColumn::Misc, CsvColumn::LastSent}, card.note.given());
    mark({CsvColumn::Status}, card.status.given());
    mark({CsvColumn::List}, card.state.given());
}

void CardReading::TakeCard() {
    const Card card = std::move(card_);
    card_ = Card{};
    if (card.bad) return;
    ImportValues& values = values_;
    values.Clear();
    SetName(card, values);
    SetAddress(card, values);
    SetNumbers(card, values);
    SetNote(card, values);
    if (card.state.given()) SetValue(values, CsvColumn::List, Unescape(card.state.text), card.state.line);
    if (card.status.given()) SetValue(values, CsvColumn::Status, Unescape(card.status.text), card.status.line);
    MarkStoredBlanks(card, values);
    if (carried_ != nullptr) {
        NoteCarried(card, carried_->carried);
        carried_->region = values.text[static_cast<std::size_t>(CsvColumn::State)];
    }
    check_.CheckShop(values, card.line);
}

}  // namespace

ImportTally ReadVcardImport(ByteSource& source, const ImportSettings& settings, const ImportSink& sink,
                            std::int64_t firstLine) {
    ImportTally tally;
    CardReading reading(source, settings, sink, tally, firstLine);
    reading.Run();
    return tally;
}

ImportPlan ReadImportVcards(std::string_view text, ImportSettings settings) {
    TextSource source(text);
    return GatherImport([&](const ImportSink& sink) { return ReadVcardImport(source, settings, sink); });
}

CardShop ReadCardShop(std::string_view text, const ImportSettings& settings) {
    CardShop read;
    TextSource source(text);
    ImportTally tally;
    const ImportSink sink{
        .row = [&](const ImportRow& row) { read.shop = row; },
        .problem = [&](const ImportProblem& problem) { read.problems.push_back(problem); },
        .leftOut = [](std::int64_t, int, const std::string&) {},
    };
    CardReading reading(source, settings, sink, tally, 1, &read);
    reading.Run();
    read.deleted = tally.deletedRows > 0;
    return read;
}

std::optional<std::string> CardStateMark(std::string_view text) {
    TextSource source(text);
    Utf8Text utf8(source, "");
    VcardLines lines(utf8);
    ContentLine line;
    const auto keep = [](const std::string& name) { return name == kStateMarker; };
    while (lines.Read(line, keep) == VcardLines::Next::Line) {
        if (line.name == "END") break;
        if (line.name != kStateMarker) continue;
        std::string code = Unescape(line.value);
        code.erase(0, std::min(code.find_first_not_of(' '), code.size()));
        code = std::string(TrimTrailingBlanks(code));
        return AsciiUpperText(code);
    }
    return std::nullopt;
}

}  // namespace vocatrek::cli
