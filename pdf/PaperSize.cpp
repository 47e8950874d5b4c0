#include "pdf/PaperSize.h"

#include <paper.h>

#include <cstdlib>

namespace vocatrek {

namespace {

// libpaper's manual asks for paperinit before any other call and
// paperdone after the last.
struct PaperLibrary {
    PaperLibrary() { paperinit(); }
    ~PaperLibrary() { paperdone(); }
    PaperLibrary(const PaperLibrary&) = delete;
    PaperLibrary& operator=(const PaperLibrary&) = delete;
};

std::optional<Paper> Lookup(const char* name) {
    if (name == nullptr) return std::nullopt;
    const struct paper* info = paperinfo(name);
    if (info == nullptr) return std::nullopt;
    return Paper{papername(info), {paperpswidth(info), paperpsheight(info)}};
}

}  // namespace

std::optional<Paper> PaperNamed(std::string_view name) {
    const PaperLibrary library;
    return Lookup(std::string(name).c_str());
}

Paper SystemPaper() {
    const PaperLibrary library;
    // systempapername's text is the caller's to free; it is null when
    // PAPERCONF names a file that cannot be read.
    char* system = systempapername();
    std::optional<Paper> paper = Lookup(system);
    std::free(system);
    if (!paper) paper = Lookup(defaultpapername());
    if (!paper) paper = Paper{"letter", kUsLetter};
    return *paper;
}

}  // namespace vocatrek
