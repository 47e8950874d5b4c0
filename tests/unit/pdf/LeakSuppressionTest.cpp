// Under LeakSanitizer the PDF layer's suppression (pdf/FontconfigLeaks.cpp)
// passes over what fontconfig keeps for the life of the process and
// nothing else: once a PDF has been drawn, a leak check finds nothing;
// a pango object left unfreed, or a block of the program's own, is
// found. Without the sanitizer there is nothing to check.

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "pdf/LabelRun.h"
#include "tests/support/pdf/PdfReadback.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VOCATREK_LEAK_CHECKS 1
#endif

namespace vocatrek {
namespace {

#if defined(VOCATREK_LEAK_CHECKS)

// A pointer kept where the leak checker cannot see it: what it points
// to counts as unreachable, so leaked, until it is given back.
class Hidden {
public:
    explicit Hidden(void* pointer) : bits_(reinterpret_cast<std::uintptr_t>(pointer) ^ kMask) {}
    void* Get() const { return reinterpret_cast<void*>(bits_ ^ kMask); }

private:
    static constexpr std::uintptr_t kMask = 0x5A5A5A5A5A5A5A5Aull;
    std::uintptr_t bits_;
};

// Draws a label sheet, so that pango and fontconfig have loaded fonts.
void DrawASheet() {
    std::string pdf;
    const PdfOutcome outcome = WriteLabels({.sheet = *FindLabelSheet("5160"), .start = 1},
                                           std::vector<MailingAddress>{{"ACME CAD", "", "1 MAIN ST", "TOWN", "CA",
                                                                        "90001", ""}},
                                           testing::SinkInto(pdf));
    ASSERT_TRUE(outcome.Succeeded()) << outcome.message;
}

TEST(LeakSuppression, FontconfigsAllocationsArePassedOverAndNothingElse) {
    ASSERT_NO_FATAL_FAILURE(DrawASheet());
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "fontconfig's configuration is no leak";

    struct Case {
        const char* what;
        std::function<void*()> allocate;
        std::function<void(void*)> release;
    };
    const Case cases[] = {
        {"a pango layout left unfreed",
         [] {
             PangoFontMap* map = pango_cairo_font_map_get_default();
             PangoContext* context = pango_font_map_create_context(map);
             PangoLayout* layout = pango_layout_new(context);
             g_object_unref(context);
             return static_cast<void*>(layout);
         },
         [](void* layout) { g_object_unref(static_cast<PangoLayout*>(layout)); }},
        {"a block of the program's own", [] { return std::malloc(4096); }, [](void* block) { std::free(block); }},
    };
    for (const Case& c : cases) {
        const Hidden leaked(c.allocate());
        EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << c.what << " is found";
        c.release(leaked.Get());
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << c.what << ", given back, is no leak";
    }
}

#else

TEST(LeakSuppression, FontconfigsAllocationsArePassedOverAndNothingElse) {
    GTEST_SKIP() << "built without the sanitizers: no leak checker";
}

#endif

}  // namespace
}  // namespace vocatrek
