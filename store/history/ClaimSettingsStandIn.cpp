#include "store/history/ClaimSettingsStandIn.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "store/files/FullIo.h"
#include "store/files/OpenFile.h"
#include "platform/FatalError.h"

namespace vocatrek {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if ((a[k] | 0x20) != (b[k] | 0x20)) return false;
    return true;
}

void Take(ClaimSettings& settings, std::string_view key, std::string_view value) {
    if (key == "claimant") settings.claimant = value;
    if (key == "claim-id") settings.claimId = value;
    if (key == "week-ends")
        for (int d = 0; d < 7; ++d)
            if (SameInAnyCase(WeekdayName(static_cast<DayOfWeek>(d)), value)) settings.weekEnds = static_cast<DayOfWeek>(d);
    if (key == "minimum") {
        int n = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (error == std::errc() && end == value.data() + value.size() && n >= 0) settings.minimum = n;
    }
}

}  // namespace

ClaimSettings ReadClaimSettings(FileIo& io, const VariableOf& getenv) {
    ClaimSettings settings;
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    std::string folder = config != nullptr && *config == '/' ? std::string(config)
                         : home != nullptr                    ? std::string(home) + "/.config"
                                                              : std::string();
    if (folder.empty()) return settings;
    OpenFile file(io, folder + "/vocatrek/settings");
    try {
        if (!file.OpenIfPresent(O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)) return settings;
    } catch (const FatalError& e) {
        // A link under its name is no settings file of ours.
        if (e.error == ELOOP) return settings;
        throw;
    }
    FileStatus status;
    if (io.Status(file.fd(), status) != 0) throw FatalError{"read", file.name(), errno, {}};
    if (!S_ISREG(status.mode) || status.size > (1 << 16)) return settings;
    std::string text(static_cast<std::size_t>(status.size), '\0');
    text.resize(ReadFully(io, file.fd(), file.name(), text.data(), text.size(), 0));
    file.Close();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) Take(settings, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
        at = end + 1;
    }
    return settings;
}

}  // namespace vocatrek
