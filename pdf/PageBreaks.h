#pragma once
// Where a letter's paragraph is broken between pages, as a word
// processor breaks it: never its first line alone at the foot of a page
// nor its last line alone at the top of the next. A paragraph that
// cannot be split so goes to the next page whole.

namespace vocatrek {

// How many of a paragraph's remaining lines to set on this page, given
// how many fit on the rest of it. freshPage: nothing is on the page yet
// and it is as empty as a page gets, so at least one line goes on it
// whatever the rules would say (a paragraph longer than a page).
// Pre: remaining >= 1, fit >= 0.
int LinesOnThisPage(int remaining, int fit, bool freshPage);

}  // namespace vocatrek
