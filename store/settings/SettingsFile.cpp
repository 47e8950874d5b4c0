#include "store/settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/files/OpenFile.h"
#include "store/files/WholeFile.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

// More than a person's settings would ever take: past it the file is no
// settings file of ours.
constexpr std::size_t kMostBytes = 65536;

constexpr mode_t kFileMode = 0600;

// The first line of a file written here; not kept as a line of the user's.
constexpr std::string_view kHeading = "# vocatrek settings: `vocatrek set KEY VALUE` sets one, `vocatrek set` lists them";

SettingsRead Refused(const std::string& file, const std::string& what) {
    SettingsRead read;
    read.refusal = "vocatrek: " + file + " is " + what + "; the settings live only in a regular file of that name";
    return read;
}

// The row a line names before its "=", if any.
const SettingRow* RowOfLine(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    const std::size_t equals = text.find('=');
    return equals == std::string_view::npos ? nullptr : FindSetting(TrimBlanks(text.substr(0, equals)));
}

// One line of the file: a setting taken, or kept as it is with what is
// wrong with it.
void TakeLine(SettingsRead& read, const std::string& file, std::size_t number, std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    if (text.empty() || text.front() == '#') {
        if (line != kHeading) read.kept.emplace_back(line);
        return;
    }
    read.kept.emplace_back(line);
    const std::string where = file + ":" + std::to_string(number) + ": ";
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        read.problems.push_back(where + "not KEY = VALUE; left as it is");
        return;
    }
    const std::string_view value = TrimBlanks(text.substr(equals + 1));
    const SettingRow* row = RowOfLine(text);
    if (row == nullptr) {
        read.problems.push_back(where + "\"" + std::string(TrimBlanks(text.substr(0, equals))) +
                                "\" is no setting; left as it is");
        return;
    }
    // A file written by hand may hold a relative path: it is relative to
    // nothing the program knows but the root.
    const std::optional<std::string> stored = value.empty() ? std::nullopt : row->check(value, "/");
    if (!stored) {
        read.problems.push_back(where + std::string(row->name) + " takes " + std::string(row->takes) + "; \"" +
                                std::string(value) + "\" is not one, left as it is");
        return;
    }
    read.kept.pop_back();
    read.values[row->key] = *stored;
}

SettingsRead ReadText(const std::string& file, std::string_view bytes) {
    SettingsRead read;
    std::size_t number = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        TakeLine(read, file, ++number, line);
        at = end + 1;
    }
    return read;
}

std::string FileText(const SettingsRead& read) {
    std::string text = std::string(kHeading) + "\n";
    for (const SettingRow& row : kSettingTable)
        if (!read.values[row.key].empty()) text += std::string(row.name) + " = " + read.values[row.key] + "\n";
    for (const std::string& line : read.kept) text += line + "\n";
    return text;
}

// The new file beside the old, then renamed over it; on a failure the
// work file goes and the old file stays.
void WriteWhole(FileIo& io, const SettingsPlace& place, const std::string& text) {
    const std::string work = place.folder + "/" + kSettingsWorkFile;
    // One left by a stop; under the lock no other change is writing it.
    if (io.Unlink(work) != 0 && errno != ENOENT) throw FatalError{"delete", work, errno, {}};
    OpenFile file(io, work);
    file.Open(O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    try {
        // Whatever the umask took away from the owner comes back.
        if (io.ChangeMode(file.fd(), kFileMode) != 0) throw FatalError{"set the permissions of", work, errno, {}};
        WriteAll(io, file.fd(), work, text.data(), text.size(), 0);
        file.Sync();
        file.Close();
        if (io.Rename(work, place.file) != 0) throw FatalError{"rename", work, errno, {}};
    } catch (const FatalError&) {
        io.Unlink(work);
        throw;
    }
}

}  // namespace

SettingsPlace FindSettingsPlace(const VariableLookup& getenv) {
    const UserDirectory config = XdgBaseDirectory(getenv, "XDG_CONFIG_HOME", ".config");
    if (!config.problem.empty())
        return {{}, {}, "vocatrek: the settings have no place: " + config.problem + " (nor XDG_CONFIG_HOME)"};
    const std::string folder = (config.path == "/" ? "" : config.path) + "/vocatrek";
    return {folder, folder + "/" + kSettingsFileName, {}};
}

Settings SettingsInForce(FileIo& io, const VariableLookup& getenv) {
    const SettingsPlace place = FindSettingsPlace(getenv);
    if (place.file.empty()) return TypedSettings({});
    return TypedSettings(ReadSettings(io, place.file).values);
}

SettingsRead ReadSettings(FileIo& io, const std::string& file) {
    const WholeFile read = ReadWholeFile(io, file, kMostBytes, Links::Refused);
    switch (read.outcome) {
        case WholeFileOutcome::Read: break;
        case WholeFileOutcome::Missing: return {};
        case WholeFileOutcome::CannotOpen: throw FatalError{"read", file, read.error, {}};
        case WholeFileOutcome::NotRegular: return Refused(file, read.kind);
        case WholeFileOutcome::TooLarge:
            return Refused(file, "larger than " + std::to_string(kMostBytes) + " bytes, no settings file");
    }
    return ReadText(file, read.bytes);
}

SettingsRead ChangeSetting(FileIo& io, const SettingsPlace& place, SettingKey key, const std::string& value) {
    if (!place.problem.empty()) {
        SettingsRead none;
        none.refusal = place.problem;
        return none;
    }
    if (const std::optional<std::string> problem = MakePrivateDirectories(place.folder)) {
        SettingsRead none;
        none.refusal = *problem;
        return none;
    }
    OpenFile folder(io, place.folder);
    folder.Open(O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Held until the new file is in place: two changes at once each read
    // the file the other wrote.
    if (io.Flock(folder.fd(), LOCK_EX) != 0) throw FatalError{"lock", place.folder, errno, {}};
    SettingsRead read = ReadSettings(io, place.file);
    if (!read.refusal.empty()) return read;
    read.values[key] = value;
    // A value of the key the file held that was no value of it goes too.
    std::erase_if(read.kept, [key](const std::string& line) {
        const SettingRow* row = RowOfLine(line);
        return row != nullptr && row->key == key;
    });
    const std::string text = FileText(read);
    WriteWhole(io, place, text);
    // The rename itself made durable.
    folder.Sync();
    folder.Close();
    // What the new file holds, its lines numbered as they are now.
    return ReadText(place.file, text);
}

}  // namespace vocatrek
