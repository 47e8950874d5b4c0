#include "store/history/ShopLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "store/history/HistoryLineParser.h"

namespace vocatrek {

namespace {

bool IsOneOf(const std::string& id, const std::vector<std::string>& ids) {
    return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The starts of the lines of the whole lines `lines` that hold one of
// the Ids anywhere, in order, each once.
std::vector<std::size_t> LinesHolding(std::string_view lines, const std::vector<std::string>& ids) {
    std::vector<std::size_t> starts;
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        for (std::size_t from = 0; from < lines.size();) {
            const void* hit = memmem(lines.data() + from, lines.size() - from, id.data(), id.size());
            if (hit == nullptr) break;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - lines.data());
            const std::size_t before = lines.rfind('\n', at);
            starts.push_back(before == std::string_view::npos ? 0 : before + 1);
            // On past the end of that line: it is parsed once.
            from = lines.find('\n', at) + 1;
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

}  // namespace

bool SameFile(const FileStatus& a, const FileStatus& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs &&
           a.changedNs == b.changedNs;
}

ShopLines ReadShopLines(FileIo& io, const std::vector<std::string>& shopIds, std::size_t blockBytes) {
    ShopLines found;
    found.shopIds = shopIds;
    HistoryReader reader(io, blockBytes);
    found.head = reader.head();
    if (!found.head.present) return found;
    found.file = reader.status();
    if (!found.head.ours) {
        reader.Close();
        return found;
    }
    HistoryLineParser parser;
    Contact contact;
    std::string problem;
    HistoryLineRead line;
    auto take = [&] {
        if (parser.Read(line, reader.columns(), contact, problem) == LineHolds::Contact &&
            IsOneOf(contact.shopId, shopIds))
            found.contacts.push_back(contact);
    };
    if (found.head.earlierColumns) {
        while (reader.Next(line)) take();
    } else {
        for (;;) {
            const std::string_view lines = reader.WholeLinesAhead();
            if (lines.empty()) {
                // The next line is not whole (torn, too long) or there is none.
                if (!reader.Next(line)) break;
                take();
                continue;
            }
            // The lines stay where they are while the reader takes them:
            // each line taken is whole among them.
            // (A line too long among them is passed over to its end,
            // which is among them too.)
            const off_t first = reader.offset();
            auto taken = [&] { return static_cast<std::size_t>(reader.offset() - first); };
            for (const std::size_t start : LinesHolding(lines, shopIds)) {
                reader.Skip(start - taken());
                reader.Next(line);
                take();
            }
            reader.Skip(lines.size() - taken());
        }
    }
    reader.Close();
    NewestFirst(found.contacts);
    return found;
}

}  // namespace vocatrek
