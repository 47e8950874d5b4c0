#pragma once
// Numbers of records or lines with one kind of damage, as check names
// them: the first few, and how many there are ("records 3, 7 and 9",
// "lines 4, 5 and 12 more").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vocatrek::cli {

class NumberList {
public:
    // Numbers named before the rest is counted.
    static constexpr std::size_t kShown = 10;

    void Add(std::int64_t number) {
        if (first_.size() < kShown) first_.push_back(number);
        ++count_;
    }
    std::int64_t count() const { return count_; }

    // "record 3" or "records 3, 7 and 9 and 4 more": one, many the nouns.
    std::string Text(std::string_view one, std::string_view many) const {
        std::string text = std::string(count_ == 1 ? one : many) + " ";
        const auto shown = static_cast<std::int64_t>(first_.size());
        for (std::size_t k = 0; k < first_.size(); ++k) {
            if (k > 0) text += static_cast<std::int64_t>(k) + 1 == count_ ? " and " : ", ";
            text += std::to_string(first_[k]);
        }
        if (count_ > shown) text += " and " + std::to_string(count_ - shown) + " more";
        return text;
    }

private:
    std::vector<std::int64_t> first_;
    std::int64_t count_ = 0;
};

}  // namespace vocatrek::cli
