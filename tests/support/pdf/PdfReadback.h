#pragma once
// A PDF that a run wrote, read back by poppler's tools as any reader of
// it would: pdfinfo for the pages and their sizes, pdftotext -bbox for
// where each word stands, pdffonts for the fonts and whether they are
// embedded. Each tool is spawned from an argument vector on a copy of
// the PDF in a file of its own; a tool that fails fails the test.

#include <string>
#include <string_view>
#include <vector>

#include "pdf/PageGeometry.h"
#include "pdf/PdfOutput.h"

namespace vocatrek::testing {

// A sink that keeps every byte in *bytes.
PdfSink SinkInto(std::string& bytes);

struct PdfWord {
    std::string text;
    Rectangle box;  // in points from the page's top left, as the tool reports it
};

struct PdfPage {
    PageSize size;
    std::vector<PdfWord> words;  // in the tool's reading order
};

struct PdfInfo {
    int pages = 0;
    std::string title;
    std::string creator;
    std::vector<PageSize> pageSizes;  // each page's, in order
};

struct PdfFont {
    std::string name;  // with its subset tag: "AZAZGW+DejaVuSans"
    bool embedded = false;
    bool subset = false;
};

// The PDF's bytes in a file of its own under the temporary directory,
// removed with this.
class PdfFile {
public:
    explicit PdfFile(std::string_view bytes);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Each reads the PDF given as bytes; on a failing tool it records a
// test failure and returns what it has (empty).
PdfInfo ReadPdfInfo(std::string_view pdf);
std::vector<PdfPage> ReadPdfWords(std::string_view pdf);
std::vector<PdfFont> ReadPdfFonts(std::string_view pdf);

// The words of a page whose centres lie inside area, grouped into lines
// (words whose tops are within a quarter of their height of each other)
// from the top down, each line's words from left to right, joined by one
// space.
std::vector<std::string> LinesWithin(const PdfPage& page, Rectangle area);

// Whether inner lies inside outer, allowing slack points on each side
// for the tools' rounding.
bool Inside(const Rectangle& inner, const Rectangle& outer, double slack = 0.01);

}  // namespace vocatrek::testing
