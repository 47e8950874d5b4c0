#include "pdf/PdfPrint.h"

#include <array>
#include <cmath>

#include "text/Words.h"

namespace vocatrek {

namespace {

struct Media {
    PageSize size;  // narrow side first
    std::string_view name;
};

constexpr std::array kMedia = {
    Media{kUsLetter, "na_letter_8.5x11in"},
    Media{kA4, "iso_a4_210x297mm"},
    Media{{Inches(4.125), Inches(9.5)}, "na_number-10_4.125x9.5in"},
    Media{{Millimetres(110), Millimetres(220)}, "iso_dl_110x220mm"},
    Media{{Millimetres(162), Millimetres(229)}, "iso_c5_162x229mm"},
    Media{{Inches(8.5), Inches(14)}, "na_legal_8.5x14in"},
};

// Each kind's names, in PrintKind order.
struct KindNames {
    std::string_view word, file;
};
constexpr std::array<KindNames, 3> kKinds = {{
    {"labels", "LABELS.PDF"},
    {"envelopes", "ENVELOPES.PDF"},
    {"letters", "LETTERS.PDF"},
}};

// libpaper gives sizes in whole points, the tables in exact ones.
constexpr double kSlack = 1;

bool Near(double a, double b) { return std::fabs(a - b) <= kSlack; }

bool SameSize(PageSize a, PageSize b) {
    return (Near(a.width, b.width) && Near(a.height, b.height)) ||
           (Near(a.width, b.height) && Near(a.height, b.width));
}

}  // namespace

std::string_view KindWord(PrintKind kind) { return kKinds[static_cast<std::size_t>(kind)].word; }

Paper ChosenPaper(std::string_view name) {
    if (!name.empty())
        if (std::optional<Paper> paper = PaperNamed(name)) return *paper;
    return SystemPaper();
}

bool IsA4(const Paper& paper) { return SameSize(paper.size, kA4); }

const LabelSheet& DefaultLabelSheet(const Paper& paper) {
    const std::string_view name = IsA4(paper) ? "L7160" : "5160";
    for (const LabelSheet& sheet : LabelSheets())
        if (sheet.name == name) return sheet;
    return LabelSheets().front();
}

const Envelope& DefaultEnvelope(const Paper& paper) {
    const std::string_view name = IsA4(paper) ? "DL" : "10";
    for (const Envelope& envelope : Envelopes())
        if (envelope.name == name) return envelope;
    return Envelopes().front();
}

std::optional<std::string_view> MediaName(PageSize size) {
    for (const Media& media : kMedia)
        if (SameSize(size, media.size)) return media.name;
    return std::nullopt;
}

PdfPrint PrintNamed(PrintKind kind, const PrintNames& names) {
    PdfPrint print;
    print.kind = kind;
    print.paper = ChosenPaper(names.paper);
    print.labels.sheet = FindLabelSheet(names.sheet).value_or(DefaultLabelSheet(print.paper));
    print.envelopes.envelope = FindEnvelope(names.envelope).value_or(DefaultEnvelope(print.paper));
    print.envelopes.returnAddress = ReturnAddressLines(names.returnAddress);
    return print;
}

PageSize PrintPageSize(const PdfPrint& print) {
    switch (print.kind) {
        case PrintKind::Labels: return print.labels.sheet.paper;
        case PrintKind::Envelopes: return print.envelopes.envelope.size;
        case PrintKind::Letters: return print.paper.size;
    }
    return print.paper.size;
}

std::string PrintTitle(const PdfPrint& print) {
    switch (print.kind) {
        case PrintKind::Labels: return LabelsTitle(print.labels.sheet);
        case PrintKind::Envelopes: return EnvelopesTitle(print.envelopes.envelope);
        case PrintKind::Letters: return std::string(kLettersTitle);
    }
    return std::string(kLettersTitle);
}

bool PrintedFor(PrintKind kind, const MailingAddress& shop) {
    if (kind == PrintKind::Letters) return true;
    return !TrimBlanks(shop.address).empty();
}

PdfOutcome WritePrint(const PdfPrint& print, std::span<const MailingAddress> shops, const PdfSink& sink) {
    switch (print.kind) {
        case PrintKind::Labels: return WriteLabels(print.labels, shops, sink);
        case PrintKind::Envelopes: return WriteEnvelopes(print.envelopes, shops, sink);
        case PrintKind::Letters: break;
    }
    return WriteLetters(
        {.letter = *print.letter, .paper = print.paper.size, .date = print.date, .position = print.position}, shops,
        sink);
}

std::string PrintedCount(PrintKind kind, const PdfOutcome& outcome, std::size_t shops) {
    switch (kind) {
        case PrintKind::Labels: return Counted(outcome.labels, "label") + " on " + Counted(outcome.pages, "sheet");
        case PrintKind::Envelopes: return Counted(outcome.pages, "envelope");
        case PrintKind::Letters: break;
    }
    return Counted(shops, "letter") + " on " + Counted(outcome.pages, "page");
}

std::string_view DataDirectoryFile(PrintKind kind) { return kKinds[static_cast<std::size_t>(kind)].file; }

}  // namespace vocatrek
