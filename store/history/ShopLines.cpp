#include "store/history/ShopLines.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "store/history/HistoryLineParser.h"

namespace vocatrek {

namespace {

bool IsOneOf(const std::string& id, const std::vector<std::string>& ids) {
    return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Up to this many Ids, each is searched for in a pass of its own (the
// system's memmem is quickest at one); more (a bulk recording's) are
// looked for at once.
constexpr std::size_t kIdsSearchedOneByOne = 4;
// The least beginning the Ids must share to be looked for at once
// ("urn:uuid:" they all share).
constexpr std::size_t kLeastSharedBeginning = 4;

// The Ids looked for at once: the places their shared beginning stands,
// each looked up among them. Only for Ids of one length.
struct IdsAtOnce {
    std::string_view beginning;
    std::size_t length = 0;
    std::unordered_set<std::string_view> ids;
};

std::optional<IdsAtOnce> AtOnce(const std::vector<std::string>& ids) {
    IdsAtOnce atOnce;
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        if (atOnce.ids.empty()) {
            atOnce.beginning = id;
            atOnce.length = id.size();
        }
        if (id.size() != atOnce.length) return std::nullopt;
        std::size_t shared = 0;
        while (shared < atOnce.beginning.size() && atOnce.beginning[shared] == id[shared]) ++shared;
        atOnce.beginning = atOnce.beginning.substr(0, shared);
        atOnce.ids.insert(id);
    }
    if (atOnce.ids.size() <= kIdsSearchedOneByOne || atOnce.beginning.size() < kLeastSharedBeginning)
        return std::nullopt;
    return atOnce;
}

// The start of the line that holds at, and where the line after it starts.
std::pair<std::size_t, std::size_t> LineAround(std::string_view lines, std::size_t at) {
    const std::size_t before = lines.rfind('\n', at);
    return {before == std::string_view::npos ? 0 : before + 1, lines.find('\n', at) + 1};
}

// The starts of the lines of the whole lines `lines` that hold one of
// the Ids anywhere, in order, each once.
std::vector<std::size_t> LinesHolding(std::string_view lines, const std::vector<std::string>& ids,
                                      const std::optional<IdsAtOnce>& atOnce) {
    std::vector<std::size_t> starts;
    auto next = [&](std::string_view text, std::size_t from) -> std::size_t {
        const void* hit = memmem(lines.data() + from, lines.size() - from, text.data(), text.size());
        return hit == nullptr ? std::string_view::npos
                              : static_cast<std::size_t>(static_cast<const char*>(hit) - lines.data());
    };
    if (atOnce) {
        for (std::size_t from = 0; from < lines.size();) {
            const std::size_t at = next(atOnce->beginning, from);
            if (at == std::string_view::npos) break;
            if (!atOnce->ids.contains(lines.substr(at, atOnce->length))) {
                from = at + 1;
                continue;
            }
            const auto [start, after] = LineAround(lines, at);
            starts.push_back(start);
            // On past the end of that line: it is parsed once.
            from = after;
        }
        return starts;
    }
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        for (std::size_t from = 0; from < lines.size();) {
            const std::size_t at = next(id, from);
            if (at == std::string_view::npos) break;
            const auto [start, after] = LineAround(lines, at);
            starts.push_back(start);
            from = after;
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

ShopLinesHead VisitShopLines(FileIo& io, const std::vector<std::string>& shopIds,
                             const std::function<void(const Contact&)>& visit, std::size_t blockBytes) {
    ShopLinesHead found;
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
    // Many Ids are looked up, not walked, for every line found.
    std::unordered_set<std::string_view> wanted;
    if (shopIds.size() > kIdsSearchedOneByOne)
        for (const std::string& id : shopIds)
            if (!id.empty()) wanted.insert(id);
    auto take = [&] {
        if (parser.Read(line, reader.columns(), contact, problem) != LineHolds::Contact) return;
        if (wanted.empty() ? IsOneOf(contact.shopId, shopIds) : wanted.contains(contact.shopId)) visit(contact);
    };
    if (found.head.earlierColumns) {
        while (reader.Next(line)) take();
    } else {
        const std::optional<IdsAtOnce> atOnce = AtOnce(shopIds);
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
            for (const std::size_t start : LinesHolding(lines, shopIds, atOnce)) {
                reader.Skip(start - taken());
                reader.Next(line);
                take();
            }
            reader.Skip(lines.size() - taken());
        }
    }
    reader.Close();
    return found;
}

ShopLines ReadShopLines(FileIo& io, const std::vector<std::string>& shopIds, std::size_t blockBytes) {
    ShopLines found;
    found.shopIds = shopIds;
    const ShopLinesHead read =
        VisitShopLines(io, shopIds, [&](const Contact& contact) { found.contacts.push_back(contact); }, blockBytes);
    found.head = read.head;
    found.file = read.file;
    NewestFirst(found.contacts);
    return found;
}

}  // namespace vocatrek
