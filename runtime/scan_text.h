// A loaded text as the scanners see it: a read-only run of bytes in which
// CR and LF read as NUL, and every position at or past the end reads as NUL.
//
// Line ends read as NUL where they are read, instead of being rewritten in
// the loaded text, so that a file can be scanned straight from a read-only
// mapping. Reading past the end as NUL keeps every scan inside the text:
// a keyword that ends at the last byte counts as followed by a NUL.
#pragma once

#include <cstddef>
#include <string_view>

namespace facetor {

class ScanText {
public:
    ScanText() = default;
    ScanText(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    explicit ScanText(std::string_view text)
        : bytes_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const unsigned char* bytes() const { return bytes_; }

    unsigned char at(std::size_t position) const {
        if (position >= size_) return 0;
        const unsigned char byte = bytes_[position];
        return (byte == '\r' || byte == '\n') ? 0 : byte;
    }

    // The raw bytes from `begin` up to `end` (both clamped to the text).
    std::string_view slice(std::size_t begin, std::size_t end) const {
        if (end > size_) end = size_;
        if (begin > end) begin = end;
        return {reinterpret_cast<const char*>(bytes_) + begin, end - begin};
    }

private:
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// Folds only 'a' to 'z'; every other byte compares unchanged.
constexpr unsigned char foldCase(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 32) : byte;
}

// The other byte that folds to the same as an upper-case `byte` ('A' to
// 'Z' give 'a' to 'z'); any other byte is its own.
constexpr unsigned char lowerCase(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 32) : byte;
}

}  // namespace facetor
