#include "tui/Services.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tui/Toolkit.h"

namespace vocatrek {

bool InitToolkit(Toolkit& tk, int mode) {
    // Modes 2..5 chose how arguments were passed to the toolkit; here they
    // all pass in one fixed form, so only the accept/refuse rule remains.
    if (mode <= 1 || mode > 5) return false;
    ResetPanels(tk);
    return true;
}

bool MousePresent(Toolkit& tk) {
    MouseService& mouse = tk.mouse;
    if (mouse.present) return true;
    const int buttons = tk.machine.MouseButtons();
    if (buttons <= 0) return false;  // asked again next time
    // Finding the mouse resets it, and a reset hides its cursor.
    mouse.present = true;
    mouse.buttonCount = buttons;
    mouse.cursorHidden = true;
    return true;
}

void ShowMouse(Toolkit& tk) {
    if (MousePresent(tk) && tk.mouse.cursorHidden) tk.mouse.cursorHidden = false;
}

void HideMouse(Toolkit& tk) {
    if (MousePresent(tk) && !tk.mouse.cursorHidden) tk.mouse.cursorHidden = true;
}

MouseState ReadMouse(Toolkit& tk) {
    if (!MousePresent(tk)) return {};
    return tk.machine.ReadMouse();
}

int ReadKey(Toolkit& tk) { return KeyAsRead(tk.machine.ReadKey()); }

int PrinterStatus(Toolkit& tk, int port) {
    if (port < 1 || port > 3) return 0;
    return tk.machine.PrinterStatus(port);
}

namespace {

// DOS wildcards over a whole name: '*' any run of characters, '?' any one
// character; everything else stands for itself.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::int32_t TotalFileSize(std::string_view spec) {
    constexpr std::size_t kMaxSpec = 64;
    if (spec.empty() || spec.size() > kMaxSpec) return 0;
    if (spec.find('\0') != std::string_view::npos) return 0;

    const std::size_t slash = spec.rfind('/');
    std::string directory = ".";
    std::string_view pattern = spec;
    if (slash != std::string_view::npos) {
        directory = std::string(spec.substr(0, slash));
        if (directory.empty()) directory = "/";
        pattern = spec.substr(slash + 1);
    }
    if (pattern.empty()) return 0;

    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return 0;
    std::int64_t total = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Names starting with "." are this system's hidden files; the find
        // asks for normal files only.
        if (name.empty() || name.front() == '.') continue;
        if (!WildcardMatch(pattern, name)) continue;
        struct stat info {};
        const std::string path = directory + "/" + std::string(name);
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        total += info.st_size;
    }
    closedir(dir);
    // The result is a 32-bit size; a larger sum is reported as the
    // largest, never as a wrapped (possibly negative) number.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(total > kMax ? kMax : total);
}

}  // namespace vocatrek
