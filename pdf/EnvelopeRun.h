#pragma once
// Shops' envelopes as a PDF: one page of the envelope's size a shop,
// for printers that take envelopes fed wide side first.

#include <span>
#include <string>
#include <vector>

#include "pdf/Envelopes.h"
#include "pdf/MailingAddress.h"
#include "pdf/PdfOutput.h"

namespace vocatrek {

struct EnvelopeRun {
    Envelope envelope;
    // The sender's lines (pdf/Envelopes.h ReturnAddressLines); none
    // leaves the corner empty, for envelopes printed with one.
    std::vector<std::string> returnAddress;
};

// The smallest size a block is set in before it counts as below the
// minimum; a longer one is set smaller still rather than leave its box.
inline constexpr double kEnvelopeMinimumSize = 7;

// On each page the return address at the top of its box and the shop's
// address block (pdf/MailingAddress.h) at the top of the delivery box,
// both left aligned, at the envelope's sizes or smaller when a line is
// too long for its box. Refuses, writing nothing, when there is no shop
// and when DejaVu Sans is missing. The outcome's pages are the
// envelopes; belowMinimum counts the pages on which a block was set
// below the minimum.
// The document's title, which a print job is named by too: "Vocatrek
// envelopes 10".
std::string EnvelopesTitle(const Envelope& envelope);

PdfOutcome WriteEnvelopes(const EnvelopeRun& run, std::span<const MailingAddress> shops,
                          const PdfSink& sink);

}  // namespace vocatrek
