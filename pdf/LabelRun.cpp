#include "pdf/LabelRun.h"

#include <string>

#include "pdf/Fonts.h"
#include "pdf/PdfDocument.h"
#include "pdf/TextBlock.h"

namespace vocatrek {

namespace {

std::optional<PdfOutcome> Refusal(const LabelRun& run, std::span<const MailingAddress> shops) {
    const int labels = LabelsPerSheet(run.sheet);
    if (shops.empty())
        return PdfOutcome{.failure = PdfFailure::NothingToPrint,
                          .message = "there is no shop to print"};
    if (run.start < 1 || run.start > labels)
        return PdfOutcome{.failure = PdfFailure::BadStart,
                          .message = "the start label must be 1 to " + std::to_string(labels) +
                                     " on a " + std::string(run.sheet.name) + " sheet"};
    if (!FontFamilyInstalled(kFontFamily))
        return PdfOutcome{.failure = PdfFailure::MissingFont,
                          .message = std::string(kMissingFontMessage)};
    return std::nullopt;
}

}  // namespace

std::string LabelsTitle(const LabelSheet& sheet) {
    return "Vocatrek address labels " + std::string(sheet.name);
}

PdfOutcome WriteLabels(const LabelRun& run, std::span<const MailingAddress> shops,
                       const PdfSink& sink) {
    if (std::optional<PdfOutcome> refusal = Refusal(run, shops)) return *refusal;

    const LabelSheet& sheet = run.sheet;
    PdfDocument document(sink, sheet.paper, LabelsTitle(sheet));
    int belowMinimum = 0;
    {
        TextSetter setter(document.Context());
        int position = run.start;
        for (std::size_t i = 0; i < shops.size() && !document.Failed(); ++i) {
            const Rectangle box = LabelRectangle(sheet, position).Inset(sheet.textMargin);
            const BlockFit fit = setter.FitAndDraw(
                AddressBlock(shops[i]), box,
                {.normal = sheet.fontSize, .minimum = kLabelMinimumSize}, BlockPlacement::Middle);
            if (fit.belowMinimum) ++belowMinimum;
            if (++position > LabelsPerSheet(sheet) || i + 1 == shops.size()) {
                document.EndPage();
                position = 1;
            }
        }
    }
    PdfOutcome outcome = document.Finish();
    if (outcome.Succeeded()) {
        outcome.labels = static_cast<int>(shops.size());
        outcome.belowMinimum = belowMinimum;
    }
    return outcome;
}

}  // namespace vocatrek
