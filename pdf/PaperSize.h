#pragma once
// Paper sizes by name, and the system's own, through libpaper 1.1 as
// Debian 12 has it (the PAPERSIZE variable, else the file that
// PAPERCONF names, else /etc/papersize, else libpaper's built-in
// default). Cover letters go on the paper the
// caller passes; the caller's default is SystemPaper().

#include <optional>
#include <string>
#include <string_view>

#include "pdf/PageGeometry.h"

namespace vocatrek {

struct Paper {
    std::string name;  // libpaper's spelling: "letter", "a4"
    PageSize size;
};

// The paper of that name in any case ("A4", "Letter"); nothing for a name
// libpaper does not know.
std::optional<Paper> PaperNamed(std::string_view name);

// The system's paper; libpaper's default when the system names one it
// does not know, and US Letter if even that is unknown.
Paper SystemPaper();

}  // namespace vocatrek
