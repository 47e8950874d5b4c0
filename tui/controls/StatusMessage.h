#pragma once
// The status line, row 25: the message that waits for one key, and the
// passing note that waits for nothing.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/TextScreen.h"

namespace vocatrek {

struct Toolkit;

// Shows text (at most 50 characters) and a blinking "Press a key" on row
// 25, sounds the bell, waits for a key (the screen's focus on the text)
// and puts row 25, the cursor and the focus back exactly as they were. Returns the key's character code (0 for an
// extended key). A passing note still shown is taken down first.
int StatusMessage(Toolkit& tk, std::string_view text);

// A notice on row 25 while work goes on ("Searching TX..."): the place
// and colours of the message above, without its prompt or bell, waiting
// for nothing. The screen's focus stands on its text while it is shown (a
// question asked there is where the user is). Row 25 and the focus are
// put back as they were under it when it is closed or goes out of scope.
class StatusRowNotice {
public:
    explicit StatusRowNotice(Toolkit& tk) : tk_(tk) {}
    StatusRowNotice(const StatusRowNotice&) = delete;
    StatusRowNotice& operator=(const StatusRowNotice&) = delete;
    ~StatusRowNotice() { Close(); }

    // Shows text (at most 50 characters), over the one shown before.
    void Show(std::string_view text);
    // The same for a longer text, which stands where a passing note does
    // (from column 2, at most 78 characters).
    void ShowWide(std::string_view text);
    void Close();
    bool shown() const { return shown_; }

private:
    void Draw(int col, std::string_view text);

    Toolkit& tk_;
    bool shown_ = false;
    std::array<std::uint8_t, 2 * TextScreen::kCols> under_{};  // row 25 before the notice
    ScreenFocus focusUnder_;                                    // the focus before it
};

// A passing note on row 25, in the colours of the message above but
// without its prompt or bell: it says what has just been done and stays
// until the user's next key or mouse event, which then goes on to
// whatever reads it as if the note had not been there.
struct StatusNote {
    bool shown = false;
    std::array<std::uint8_t, 2 * TextScreen::kCols> under{};  // row 25 before the note
    std::array<std::uint8_t, 2 * TextScreen::kCols> cells{};  // the note as drawn
};

// Shows text (code page 437; what does not fit between the row's margins,
// 78 columns, is cut off), taking down a note already shown.
void ShowStatusNote(Toolkit& tk, std::string_view text);
// Puts row 25 back as it was under the note, unless something has been
// drawn over the note since (that then stays). Harmless without a note.
void ClearStatusNote(Toolkit& tk);

}  // namespace vocatrek
