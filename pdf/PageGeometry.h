#pragma once
// Lengths on paper, in PostScript points (1/72 inch) as PDF and cairo
// measure them, with the origin at the top left corner of the page and
// y growing downwards (as pdftotext reports word boxes too).

namespace vocatrek {

constexpr double Inches(double inches) {
    return inches * 72.0;
}
constexpr double Millimetres(double mm) {
    return mm * 72.0 / 25.4;
}

struct PageSize {
    double width = 0;
    double height = 0;
    bool operator==(const PageSize&) const = default;
};

inline constexpr PageSize kUsLetter{Inches(8.5), Inches(11)};
inline constexpr PageSize kA4{Millimetres(210), Millimetres(297)};

struct Rectangle {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    constexpr double Right() const { return left + width; }
    constexpr double Bottom() const { return top + height; }
    // The rectangle with margin taken off each side.
    constexpr Rectangle Inset(double margin) const {
        return {left + margin, top + margin, width - 2 * margin, height - 2 * margin};
    }
    bool operator==(const Rectangle&) const = default;
};

}  // namespace vocatrek
