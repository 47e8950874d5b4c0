#include "app/printing/PrintListedPdf.h"

#include <unistd.h>

#include <array>

#include "app/printing/PrintLayouts.h"
#include "store/files/FullIo.h"
#include "store/files/OutputFile.h"
#include "store/files/WholeFile.h"
#include "store/history/CalendarDate.h"
#include "store/settings/SettingsFile.h"
#include "text/Cp437.h"
#include "text/Words.h"
#include "tui/Toolkit.h"
#include "tui/controls/StatusMessage.h"

namespace vocatrek {

namespace {

// A template is a page or two of text; a file larger than this is not one.
constexpr std::size_t kMostTemplateBytes = std::size_t{1} << 20;

// Row 25 from column 2 to 79.
constexpr std::size_t kNoteWidth = 78;
constexpr std::string_view kCutPath = "...";
// How the settings' refusals begin, for the command line.
constexpr std::string_view kToolPrefix = "vocatrek: ";

// What stopped a run, on row 25 after its name.
void Stopped(Toolkit& tk, PrintKind kind, const std::string& utf8) {
    ShowStatusNote(tk, Utf8ToCp437(std::string(PdfRunName(kind)) + ": " + utf8));
}

MailingAddress AddressOf(const RecordBytes& shop) {
    return AddressFromStored({FieldBytes(shop, Field::Name), FieldBytes(shop, Field::Attention),
                              FieldBytes(shop, Field::Address), FieldBytes(shop, Field::City),
                              FieldBytes(shop, Field::State), FieldBytes(shop, Field::Zip),
                              FieldBytes(shop, Field::Phone)});
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The settings (none without a place for them: what a run needs is then
// named as not set); none when the file is refused, which is told.
std::optional<SettingValues> ReadPersonsSettings(ProgramState& ps, PrintKind kind) {
    const SettingsPlace place = FindSettingsPlace(ps.environment);
    if (!place.problem.empty()) return SettingValues{};
    SettingsRead read = ReadSettings(ps.io, place.file);
    if (read.refusal.empty()) return std::move(read.values);
    std::string_view refusal = read.refusal;
    if (refusal.starts_with(kToolPrefix)) refusal.remove_prefix(kToolPrefix.size());
    Stopped(ps.tk, kind, std::string(refusal));
    return std::nullopt;
}

// The letter's template, read and parsed; none when it cannot be (told).
std::optional<LetterTemplate> ReadLetter(ProgramState& ps, const std::string& path) {
    if (path.empty()) {
        Stopped(ps.tk, PrintKind::Letters, "no letter template set: vocatrek set letter FILE");
        return std::nullopt;
    }
    const WholeFile file = ReadWholeFile(ps.io, path, kMostTemplateBytes, Links::Followed);
    if (file.outcome != WholeFileOutcome::Read) {
        Stopped(ps.tk, PrintKind::Letters, WhyNotRead(path, file, kMostTemplateBytes));
        return std::nullopt;
    }
    TemplateParse parse = ParseLetterTemplate(file.bytes);
    if (parse.problem) {
        Stopped(ps.tk, PrintKind::Letters, DescribeTemplateProblem(FileName(path), *parse.problem));
        return std::nullopt;
    }
    return std::move(parse.letter);
}

std::string CurrentDirectory() {
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string(".");
}

// The PDF into the data directory (the program's current directory),
// replaced whole; its path.
std::string WriteIntoDataDirectory(FileIo& io, PrintKind kind, const std::string& pdf) {
    const std::string name(DataDirectoryFile(kind));
    OutputFile file(io, name);
    WriteAll(io, file.fd(), file.name(), pdf.data(), pdf.size());
    file.Commit();
    return CurrentDirectory() + "/" + name;
}

}  // namespace

std::string_view PdfRunName(PrintKind kind) {
    // In PrintKind order.
    constexpr std::array<std::string_view, 3> kNames = {"Label Sheet", "Envelopes", "Cover Letters"};
    return kNames[static_cast<std::size_t>(kind)];
}

std::string PdfRunNote(std::string_view head, const PdfRunDone& done) {
    std::string note(head);
    note += done.written ? " in " : " to ";
    std::string place = Utf8ToCp437(done.place);
    if (note.size() + place.size() > kNoteWidth) {
        const std::size_t room = kNoteWidth > note.size() + kCutPath.size() ? kNoteWidth - note.size() - kCutPath.size() : 0;
        place = std::string(kCutPath) + place.substr(place.size() - std::min(room, place.size()));
    }
    return note + place;
}

std::optional<PdfRunDone> PrintListedPdf(ProgramState& ps, PrintKind kind, std::span<const FoundShop> shops) {
    Toolkit& tk = ps.tk;
    const std::optional<SettingValues> read = ReadPersonsSettings(ps, kind);
    if (!read) return std::nullopt;
    const SettingValues& settings = *read;
    PdfPrint print = PrintNamed(kind, {.sheet = settings[SettingKey::Sheet],
                                       .envelope = settings[SettingKey::Envelope],
                                       .paper = settings[SettingKey::Paper],
                                       .returnAddress = settings[SettingKey::ReturnAddress]});
    std::optional<LetterTemplate> letter;
    if (kind == PrintKind::Envelopes && print.envelopes.returnAddress.empty()) {
        Stopped(tk, kind, "no return address set: vocatrek set return-address TEXT");
        return std::nullopt;
    }
    if (kind == PrintKind::Letters) {
        letter = ReadLetter(ps, settings[SettingKey::Letter]);
        if (!letter) return std::nullopt;
        print.letter = &*letter;
        print.date = Civil(LocalDate(tk.machine.Now()));
    }

    PdfRunDone done;
    std::vector<MailingAddress> addresses;
    for (const FoundShop& shop : shops) {
        MailingAddress address = AddressOf(shop.bytes);
        if (!PrintedFor(kind, address)) continue;
        done.printedFor.push_back(shop);
        addresses.push_back(std::move(address));
    }
    if (addresses.empty()) {
        Stopped(tk, kind, "no shop listed has an address");
        return std::nullopt;
    }

    const WindowGuard progress = OpenPrintProgress(tk, std::nullopt);
    std::string pdf;
    const PdfOutcome outcome = WritePrint(print, addresses, [&pdf](std::string_view bytes) {
        pdf += bytes;
        return true;
    });
    if (!outcome.Succeeded()) {
        Stopped(tk, kind, outcome.message);
        return std::nullopt;
    }
    done.what = PrintedCount(kind, outcome, addresses.size());
    const DocumentJob job{.title = PrintTitle(print),
                          .media = std::string(MediaName(PrintPageSize(print)).value_or(""))};
    switch (tk.machine.PrintDocument(pdf, job)) {
        case DocumentPrinting::Printed:
            done.place = tk.machine.PrinterName();
            return done;
        case DocumentPrinting::Refused:
            Stopped(tk, kind, "the print spooler refused the job (" + tk.machine.PrinterName() + ")");
            return std::nullopt;
        case DocumentPrinting::NoSpooler: break;
    }
    done.written = true;
    done.place = WriteIntoDataDirectory(ps.io, kind, pdf);
    return done;
}

}  // namespace vocatrek
