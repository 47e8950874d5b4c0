#pragma once
// The envelopes Vocatrek addresses: one row of data an envelope, each a
// page of its own size, landscape (wider than tall), with the two places
// postal services look at: the return address in the upper left corner
// and the delivery address from the middle of the envelope towards the
// lower right, inside the area their readers scan (at least 1/2 in from
// the sides and 5/8 in from the bottom).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PageGeometry.h"

namespace vocatrek {

struct Envelope {
    std::string_view name;         // as the person types it: "10", "DL", "C5"
    std::string_view description;  // "US #10, 9 1/2 x 4 1/8 in"
    PageSize size;
    Rectangle returnAddress;  // the text of each stays inside its box
    Rectangle deliveryAddress;
    double returnFontSize = 0;  // the sizes when the text fits; smaller when not
    double deliveryFontSize = 0;
};

// Every envelope, in the order they are listed to the person.
std::span<const Envelope> Envelopes();

// The envelope of that name, in any case, "#10" as well as "10";
// nothing for an unknown name (the caller tells EnvelopeNames()).
std::optional<Envelope> FindEnvelope(std::string_view name);

// "10, DL, C5".
std::string EnvelopeNames();

// The return address setting as lines: it is one line of text in which
// the two characters \n (or a real line break) end a line. Blank lines
// are dropped and each line's outer spaces trimmed: "Jane Doe\n12 Oak
// St\nSpringfield, IL 62701" is three lines.
std::vector<std::string> ReturnAddressLines(std::string_view setting);

}  // namespace vocatrek
