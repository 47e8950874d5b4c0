#include "store/search/SameShop.h"

#include "store/search/ShopMatch.h"

namespace vocatrek {

namespace {

// The folded field with its runs of blanks made one and its ends trimmed.
void AppendKeyPart(std::string& key, const RecordBytes& record, Field field) {
    bool blank = false;
    const std::size_t start = key.size();
    char folded[32];
    const std::string_view bytes = FieldBytes(record, field);
    FoldForSearch(bytes, folded);
    for (const char c : std::string_view(folded, bytes.size())) {
        if (c == ' ') {
            blank = key.size() > start;
            continue;
        }
        if (blank) key += ' ';
        blank = false;
        key += c;
    }
}

}  // namespace

std::string SameShopKey(const RecordBytes& record) {
    // The Name's length first, so that no Name and Zip can run into each
    // other: any byte may stand in a field.
    std::string key(1, '\0');
    key.reserve(40);
    AppendKeyPart(key, record, Field::Name);
    key[0] = static_cast<char>(key.size() - 1);
    AppendKeyPart(key, record, Field::Zip);
    return key;
}

}  // namespace vocatrek
