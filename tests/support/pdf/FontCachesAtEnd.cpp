// Linked into every test program that draws PDFs. What pango, cairo and
// fontconfig keep for the rest of the process once a PDF is drawn is
// given back when the tests are over, before LeakSanitizer looks: so
// nothing has to be passed over, and a pango or cairo object a run
// forgets, or a fontconfig pattern it keeps, is reported as the leak it
// is (GLib allocating with malloc, as the tests' environment asks, so
// that LeakSanitizer can see its objects).

#include <gtest/gtest.h>

#include "pdf/Fonts.h"

namespace vocatrek::testing {
namespace {

class FontCachesAtEnd : public ::testing::Environment {
public:
    void TearDown() override { ReleaseFontCaches(); }
};

// gtest owns it and runs its TearDown after the last test.
::testing::Environment* const kFontCachesAtEnd = ::testing::AddGlobalTestEnvironment(new FontCachesAtEnd);

}  // namespace
}  // namespace vocatrek::testing
