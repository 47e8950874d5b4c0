#pragma once
// The colours of the program's screens, each named for what it is used
// for and standing once; their bytes are the looks of
// tui/drawing/Colours.h. A screen takes its colours from here, so two
// screens that look alike (the record in the viewer, the edit form and
// the contact form; the blue lists; the red boxes) cannot drift apart.

#include "tui/drawing/Colours.h"

namespace vocatrek {

// The desktop grid every screen stands on, and the text of DOS it is
// painted over and given back to at the end.
inline constexpr int kDesktopAttr = kBlackOnLightGrey;
inline constexpr int kDosTextAttr = kLightGreyOnBlack;
// The boss key's screen before its picture.
inline constexpr int kBossBlankAttr = kBlackOnBlack;

// A shop's record: the window of the viewer, the edit form and the
// contact form, and its Name and Phone; the labels (and the viewer's
// panels and buttons); the other fields; the Last Sent date and the
// record numbers (and the current button).
inline constexpr int kRecordAttr = kLightRedOnBlue;
inline constexpr int kRecordLabelAttr = kBrightWhiteOnBlue;
inline constexpr int kRecordFieldAttr = kLightGreyOnBlue;
inline constexpr int kRecordDateAttr = kYellowOnBlue;
// A field while it is edited, and as it is left.
inline constexpr int kEditingAttr = kYellowOnBlack;
inline constexpr int kEditedAttr = kLightGreyOnBlack;

// The blue lists (states, shops found or due, a shop's history, help,
// more keys): frame and title; their lines and bar; a long overdue shop
// (bright on a monochrome screen).
inline constexpr int kListFrameAttr = kBrightWhiteOnBlue;
inline constexpr int kListTextAttr = kLightGreyOnBlue;
inline constexpr int kOverdueAttr = kLightRedOnBlue;
// The help texts' lines and scroll bar.
inline constexpr int kHelpTextAttr = kYellowOnBlue;
inline constexpr int kHelpBarAttr = kLightGreyOnRed;

// The grey menus: text and bar; frame and title.
inline constexpr int kMenuAttr = kBlackOnLightGrey;
inline constexpr int kMenuFrameAttr = kLightRedOnLightGrey;
// A question on row 25, the whole row.
inline constexpr int kPromptRowAttr = kBlackOnLightGrey;

// The red boxes of work under way and of refusals ("Saving...",
// "Sorting...", "Printing...", "SORRY!"): box and text; a plain line;
// what to press.
inline constexpr int kNoticeBoxAttr = kBrightWhiteOnRed;
inline constexpr int kNoticeLineAttr = kLightGreyOnRed;
inline constexpr int kNoticePromptAttr = kYellowOnRed;

}  // namespace vocatrek
