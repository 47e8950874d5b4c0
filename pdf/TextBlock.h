#pragma once
// Lines of text set in DejaVu Sans inside a box of a cairo page: the
// largest size up to a normal one at which every line fits the box's
// width and all of them its height. Lines are never wrapped or cut: a
// line that is too long makes the whole block smaller. Inside the
// library only.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "pdf/PageGeometry.h"

namespace vocatrek {

struct SizeLimits {
    double normal = 10;  // when the block fits at it
    double minimum = 6;  // the least the block should be; it goes below
                         // rather than leave its box
};

struct BlockFit {
    double size = 0;
    bool belowMinimum = false;
};

enum class BlockPlacement { Top, Middle };

// A pango layout for one cairo context, with the font options that make
// measuring exact (no hinting of metrics, glyph positions not rounded,
// so a size's width is the normal width scaled).
class TextSetter {
public:
    explicit TextSetter(cairo_t* context);
    ~TextSetter();
    TextSetter(const TextSetter&) = delete;
    TextSetter& operator=(const TextSetter&) = delete;

    PangoLayout* Layout() const { return layout_; }

    // Sets lines (drawable text) at size, no wrapping.
    void SetLines(const std::vector<std::string>& lines, double size);

    // The largest size not over limits.normal at which lines fit box.
    BlockFit Fit(const std::vector<std::string>& lines, PageSize box, SizeLimits limits);

    // Draws lines at size, left aligned in box: at its top or in its
    // middle. What is painted (every glyph's ink as well as the lines'
    // height) stays inside box when Fit gave size for it.
    void Draw(const std::vector<std::string>& lines, double size, Rectangle box,
              BlockPlacement placement);

    // Fits and draws in one.
    BlockFit FitAndDraw(const std::vector<std::string>& lines, Rectangle box, SizeLimits limits,
                        BlockPlacement placement);

    // Sets text (drawable) at size wrapped by words at width; a word
    // wider than width is broken between characters.
    void SetWrapped(const std::string& text, double size, double width);

private:
    void SetSize(double size);
    // The union of the layout's ink and logical rectangles, in points
    // from its origin.
    Rectangle Extents() const;

    cairo_t* context_;
    PangoLayout* layout_;
    PangoFontDescription* font_;
};

}  // namespace vocatrek
