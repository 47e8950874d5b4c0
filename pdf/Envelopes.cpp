#include "pdf/Envelopes.h"

#include <array>

#include "text/AsciiCase.h"
#include "pdf/PdfText.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

// The return address 3/8 in from the top and left edges, within the
// upper left quarter; the delivery address from the centre of the
// envelope to 1/2 in from the right edge and 5/8 in from the bottom, the
// edges of the area that address readers scan.
constexpr double kReturnInset = Inches(0.375);
constexpr double kGapToCentre = Inches(0.25);
constexpr double kDeliveryRight = Inches(0.5);
constexpr double kDeliveryBottom = Inches(0.625);

constexpr Envelope Standard(std::string_view name, std::string_view description, PageSize size) {
    return {.name = name,
            .description = description,
            .size = size,
            .returnAddress = {.left = kReturnInset,
                              .top = kReturnInset,
                              .width = size.width / 2 - kReturnInset - kGapToCentre,
                              .height = size.height / 2 - kReturnInset - kGapToCentre / 2},
            .deliveryAddress = {.left = size.width / 2,
                                .top = size.height / 2,
                                .width = size.width / 2 - kDeliveryRight,
                                .height = size.height / 2 - kDeliveryBottom},
            .returnFontSize = 10,
            .deliveryFontSize = 12};
}

constexpr std::array kEnvelopes = {
    Standard("10", "US #10, 9 1/2 x 4 1/8 in", {Inches(9.5), Inches(4.125)}),
    Standard("DL", "DL, 220 x 110 mm", {Millimetres(220), Millimetres(110)}),
    Standard("C5", "C5, 229 x 162 mm", {Millimetres(229), Millimetres(162)}),
};

}  // namespace

std::span<const Envelope> Envelopes() {
    return kEnvelopes;
}

std::optional<Envelope> FindEnvelope(std::string_view name) {
    if (name.starts_with('#')) name.remove_prefix(1);
    for (const Envelope& envelope : kEnvelopes)
        if (SameLetters(envelope.name, name)) return envelope;
    return std::nullopt;
}

std::string EnvelopeNames() {
    std::string names;
    for (const Envelope& envelope : kEnvelopes) {
        if (!names.empty()) names += ", ";
        names += envelope.name;
    }
    return names;
}

std::vector<std::string> ReturnAddressLines(std::string_view setting) {
    std::vector<std::string> lines;
    std::string line;
    const auto end = [&] {
        const std::string drawable = DrawableText(line);
        const std::string_view trimmed = TrimBlanks(drawable);
        if (!trimmed.empty()) lines.emplace_back(trimmed);
        line.clear();
    };
    for (std::size_t i = 0; i < setting.size(); ++i) {
        if (setting[i] == '\\' && i + 1 < setting.size() && setting[i + 1] == 'n') {
            end();
            ++i;
        } else if (setting[i] == '\n' || setting[i] == '\r') {
            end();
        } else {
            line += setting[i];
        }
    }
    end();
    return lines;
}

}  // namespace vocatrek
