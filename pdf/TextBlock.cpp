#include "pdf/TextBlock.h"

#include <algorithm>
#include <string>

#include "pdf/Fonts.h"

namespace vocatrek {

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

constexpr double Points(int pangoUnits) {
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

}  // namespace

TextSetter::TextSetter(cairo_t* context)
    : context_(context), layout_(pango_cairo_create_layout(context)) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    PangoContext* pango = pango_layout_get_context(layout_);
    pango_cairo_context_set_font_options(pango, options);
    cairo_font_options_destroy(options);
    // Glyphs where the font puts them, not rounded to whole points: at
    // the small sizes of a shrunk label, rounding makes the gaps between
    // letters uneven enough to read as gaps between words.
    pango_context_set_round_glyph_positions(pango, FALSE);
    pango_layout_context_changed(layout_);

    font_ = pango_font_description_new();
    pango_font_description_set_family(font_, std::string(kFontFamily).c_str());
    pango_layout_set_width(layout_, -1);
}

TextSetter::~TextSetter() {
    pango_font_description_free(font_);
    g_object_unref(layout_);
}

void TextSetter::SetSize(double size) {
    // In the units of the page (points), not at the screen's 96 dpi.
    pango_font_description_set_absolute_size(font_, size * PANGO_SCALE);
    pango_layout_set_font_description(layout_, font_);
}

void TextSetter::SetLines(const std::vector<std::string>& lines, double size) {
    SetSize(size);
    pango_layout_set_width(layout_, -1);
    pango_layout_set_text(layout_, Joined(lines).c_str(), -1);
}

void TextSetter::SetWrapped(const std::string& text, double size, double width) {
    SetSize(size);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_text(layout_, text.c_str(), -1);
}

Rectangle TextSetter::Extents() const {
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout_, &ink, &logical);
    const int left = std::min(ink.x, logical.x);
    const int top = std::min(ink.y, logical.y);
    const int right = std::max(ink.x + ink.width, logical.x + logical.width);
    const int bottom = std::max(ink.y + ink.height, logical.y + logical.height);
    return {Points(left), Points(top), Points(right - left), Points(bottom - top)};
}

BlockFit TextSetter::Fit(const std::vector<std::string>& lines, PageSize box, SizeLimits limits) {
    const auto fits = [&](double size) {
        SetLines(lines, size);
        const Rectangle extents = Extents();
        return extents.width <= box.width && extents.height <= box.height;
    };
    double size = limits.normal;
    if (!fits(size)) {
        // Without hinted metrics a block's extents scale with its size,
        // so one step comes close; the steps after it make up for
        // rounding to pango's units.
        const Rectangle extents = Extents();
        size *= std::min(box.width / extents.width, box.height / extents.height);
        for (int step = 0; step < 200 && !fits(size); ++step) size *= 0.98;
    }
    return {size, size < limits.minimum};
}

void TextSetter::Draw(const std::vector<std::string>& lines, double size, Rectangle box,
                      BlockPlacement placement) {
    SetLines(lines, size);
    const Rectangle extents = Extents();
    double top = box.top;
    if (placement == BlockPlacement::Middle)
        top += std::max(0.0, (box.height - extents.height) / 2);
    cairo_move_to(context_, box.left - extents.left, top - extents.top);
    pango_cairo_show_layout(context_, layout_);
}

BlockFit TextSetter::FitAndDraw(const std::vector<std::string>& lines, Rectangle box,
                                SizeLimits limits, BlockPlacement placement) {
    const BlockFit fit = Fit(lines, {box.width, box.height}, limits);
    Draw(lines, fit.size, box, placement);
    return fit;
}

}  // namespace vocatrek
