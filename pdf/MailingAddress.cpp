#include "pdf/MailingAddress.h"

#include "pdf/PdfText.h"
#include "text/Cp437.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

std::string Part(const std::string& field) {
    return std::string(TrimBlanks(DrawableText(field)));
}

std::string Glyphs(std::string_view stored) {
    return Cp437ToUtf8(TrimTrailingBlanks(stored));
}

}  // namespace

MailingAddress AddressFromStored(const StoredAddress& fields) {
    return {.name = Glyphs(fields.name),
            .attention = Glyphs(fields.attention),
            .address = Glyphs(fields.address),
            .city = Glyphs(fields.city),
            .state = Glyphs(fields.state),
            .zip = Glyphs(fields.zip),
            .phone = Glyphs(fields.phone)};
}

std::string CityStateZip(const MailingAddress& shop) {
    const std::string city = Part(shop.city);
    const std::string state = Part(shop.state);
    const std::string zip = Part(shop.zip);
    std::string line = city;
    if (!state.empty()) line += (line.empty() ? "" : ", ") + state;
    if (!zip.empty()) line += (line.empty() ? "" : " ") + zip;
    return line;
}

std::vector<std::string> AddressBlock(const MailingAddress& shop) {
    std::vector<std::string> lines;
    const auto add = [&lines](std::string line) {
        if (!line.empty()) lines.push_back(std::move(line));
    };
    add(Part(shop.name));
    const std::string attention = Part(shop.attention);
    if (!attention.empty()) add(std::string(kAttentionPrefix) + attention);
    add(Part(shop.address));
    add(CityStateZip(shop));
    return lines;
}

}  // namespace vocatrek
