#include "pdf/EnvelopeRun.h"

#include "pdf/Fonts.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfText.h"
#include "pdf/TextBlock.h"

namespace vocatrek {

std::string EnvelopesTitle(const Envelope& envelope) {
    return "Vocatrek envelopes " + std::string(envelope.name);
}

PdfOutcome WriteEnvelopes(const EnvelopeRun& run, std::span<const MailingAddress> shops,
                          const PdfSink& sink) {
    if (shops.empty())
        return {.failure = PdfFailure::NothingToPrint, .message = "there is no shop to print"};
    if (!FontFamilyInstalled(kFontFamily))
        return {.failure = PdfFailure::MissingFont, .message = std::string(kMissingFontMessage)};

    const Envelope& envelope = run.envelope;
    std::vector<std::string> returnLines;
    for (const std::string& line : run.returnAddress) returnLines.push_back(DrawableText(line));
    PdfDocument document(sink, envelope.size, EnvelopesTitle(envelope));
    int belowMinimum = 0;
    {
        TextSetter setter(document.Context());
        for (std::size_t i = 0; i < shops.size() && !document.Failed(); ++i) {
            const BlockFit sender = setter.FitAndDraw(
                returnLines, envelope.returnAddress,
                {.normal = envelope.returnFontSize, .minimum = kEnvelopeMinimumSize},
                BlockPlacement::Top);
            const BlockFit delivery = setter.FitAndDraw(
                AddressBlock(shops[i]), envelope.deliveryAddress,
                {.normal = envelope.deliveryFontSize, .minimum = kEnvelopeMinimumSize},
                BlockPlacement::Top);
            if (sender.belowMinimum || delivery.belowMinimum) ++belowMinimum;
            document.EndPage();
        }
    }
    PdfOutcome outcome = document.Finish();
    if (outcome.Succeeded()) outcome.belowMinimum = belowMinimum;
    return outcome;
}

}  // namespace vocatrek
