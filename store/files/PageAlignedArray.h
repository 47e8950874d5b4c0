#pragma once
// Memory the system reads files into: an array that starts on a page.
// The kernel's copy of a read into memory only as aligned as malloc makes
// it (16 bytes) was measured up to 3.6 times slower than into memory on a
// 64-byte boundary, on processors whose copy instruction takes its fast
// path only for an aligned destination; a page is aligned for every one.
// Each block of a file read into memory is one of these (a block of
// records is store/records/RecordBlock.h).

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace vocatrek {

inline constexpr std::size_t kPageAlignment = 4096;

// n elements, left as they are until read into (the bytes a read brings
// are the only ones looked at). Moves, never copies.
template <typename T>
class PageAlignedArray {
    // Bytes that a read fills: nothing to construct or destroy.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T> &&
                  std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= kPageAlignment);

public:
    PageAlignedArray() = default;
    explicit PageAlignedArray(std::size_t n)
        : data_(n == 0 ? nullptr : static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{kPageAlignment}))),
          size_(n) {}

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t k) { return data_[k]; }
    const T& operator[](std::size_t k) const { return data_[k]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    std::span<T> first(std::size_t n) { return std::span<T>(data(), n); }

private:
    struct Release {
        void operator()(T* memory) const { ::operator delete(memory, std::align_val_t{kPageAlignment}); }
    };
    std::unique_ptr<T[], Release> data_;
    std::size_t size_ = 0;
};

}  // namespace vocatrek
