#include "store/records/ShopTwins.h"

#include <algorithm>
#include <functional>

namespace vocatrek {

int ShopTwins::Next(std::string_view stateCode, const RecordBytes& record) {
    if (stateCode.size() != 2 || stateCode[0] != state_[0] || stateCode[1] != state_[1]) {
        state_ = {stateCode.size() > 0 ? stateCode[0] : '\0', stateCode.size() > 1 ? stateCode[1] : '\0'};
        keys_.clear();
        byKey_.Clear();
        again_.clear();
    }
    Key key;
    const std::string_view name = FieldBytes(record, Field::Name), zip = FieldBytes(record, Field::Zip);
    std::copy(name.begin(), name.end(), key.begin());
    std::copy(zip.begin(), zip.end(), key.begin() + static_cast<std::ptrdiff_t>(name.size()));
    const std::uint64_t hash = std::hash<std::string_view>{}(std::string_view(key.data(), key.size()));
    std::uint32_t seen = 0;
    if (byKey_.Find(hash, [&](std::uint32_t row) {
            if (keys_[row] != key) return false;
            seen = row;
            return true;
        }))
        return ++again_[seen] + 1;
    byKey_.Insert(hash, static_cast<std::uint32_t>(keys_.size()));
    keys_.push_back(key);
    return 1;
}

}  // namespace vocatrek
