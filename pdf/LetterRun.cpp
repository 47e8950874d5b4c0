#include "pdf/LetterRun.h"

#include <vector>

#include "pdf/Fonts.h"
#include "pdf/PageBreaks.h"
#include "pdf/PdfDocument.h"
#include "pdf/TextBlock.h"

namespace vocatrek {

namespace {

constexpr double Points(int pangoUnits) {
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// A paragraph's lines as pango broke them, in points from the layout's
// top.
struct SetLine {
    PangoLayoutLine* line;  // the layout's own, valid while it is unchanged
    double left;
    double top;
    double height;
    double baseline;
};

std::vector<SetLine> LinesOf(PangoLayout* layout) {
    std::vector<SetLine> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        lines.push_back({.line = pango_layout_iter_get_line_readonly(iter),
                         .left = Points(logical.x),
                         .top = Points(logical.y),
                         .height = Points(logical.height),
                         .baseline = Points(pango_layout_iter_get_baseline(iter))});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// One shop's letter going down its pages.
class LetterPages {
public:
    LetterPages(PdfDocument& document, TextSetter& setter, PageSize paper)
        : document_(document), setter_(setter), paper_(paper), y_(kLetterMargin) {
        setter_.SetLines({" "}, kLetterFontSize);
        PangoRectangle logical;
        pango_layout_get_extents(setter_.Layout(), nullptr, &logical);
        lineHeight_ = Points(logical.height);
    }

    // A blank line. Space that runs past the foot of the page is not
    // carried over: the next paragraph starts at the top of the next.
    void Space() { y_ += lineHeight_; }

    void Paragraph(const std::string& text) {
        setter_.SetWrapped(text, kLetterFontSize, paper_.width - 2 * kLetterMargin);
        const std::vector<SetLine> lines = LinesOf(setter_.Layout());
        std::size_t next = 0;
        while (next < lines.size() && !document_.Failed()) {
            const int remaining = static_cast<int>(lines.size() - next);
            const int keep = LinesOnThisPage(remaining, LinesThatFit(lines, next), Fresh());
            for (std::size_t i = next; i < next + static_cast<std::size_t>(keep); ++i)
                Show(lines[i]);
            next += static_cast<std::size_t>(keep);
            if (next < lines.size()) NewPage();
        }
    }

    void End() { document_.EndPage(); }

private:
    bool Fresh() const { return !drawn_ && y_ <= kLetterMargin; }

    int LinesThatFit(const std::vector<SetLine>& lines, std::size_t from) const {
        const double bottom = paper_.height - kLetterMargin;
        double y = y_;
        int fit = 0;
        for (std::size_t i = from; i < lines.size() && y + lines[i].height <= bottom; ++i) {
            y += lines[i].height;
            ++fit;
        }
        return fit;
    }

    void Show(const SetLine& line) {
        cairo_move_to(document_.Context(), kLetterMargin + line.left,
                      y_ + line.baseline - line.top);
        pango_cairo_show_layout_line(document_.Context(), line.line);
        y_ += line.height;
        drawn_ = true;
    }

    void NewPage() {
        document_.EndPage();
        y_ = kLetterMargin;
        drawn_ = false;
    }

    PdfDocument& document_;
    TextSetter& setter_;
    PageSize paper_;
    double y_;
    double lineHeight_ = 0;
    bool drawn_ = false;  // a line is on this page
};

// The filled lines as paragraphs (runs of lines that are not blank, one
// text with a line break between lines) and spaces.
void SetLetter(LetterPages& pages, const std::vector<std::string>& lines) {
    std::string paragraph;
    const auto flush = [&] {
        if (!paragraph.empty()) pages.Paragraph(paragraph);
        paragraph.clear();
    };
    for (const std::string& line : lines) {
        if (line.empty()) {
            flush();
            pages.Space();
        } else {
            if (!paragraph.empty()) paragraph += '\n';
            paragraph += line;
        }
    }
    flush();
}

}  // namespace

PdfOutcome WriteLetters(const LetterRun& run, std::span<const MailingAddress> shops,
                        const PdfSink& sink) {
    if (shops.empty())
        return {.failure = PdfFailure::NothingToPrint, .message = "there is no shop to print"};
    if (!FontFamilyInstalled(kFontFamily))
        return {.failure = PdfFailure::MissingFont, .message = std::string(kMissingFontMessage)};

    PdfDocument document(sink, run.paper, kLettersTitle);
    {
        TextSetter setter(document.Context());
        for (std::size_t i = 0; i < shops.size() && !document.Failed(); ++i) {
            LetterPages pages(document, setter, run.paper);
            SetLetter(pages,
                      FillLetter(run.letter,
                                 {.shop = shops[i], .date = run.date, .position = run.position}));
            pages.End();
        }
    }
    return document.Finish();
}

}  // namespace vocatrek
