#include "converter/mesh/inflated_size.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "runtime/text/little_endian.h"

namespace facetor::mesh {

namespace {

std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t width) {
    return littleEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + at, width);
}

// The last place of a 4-byte signature within the last `back` bytes.
std::optional<std::size_t> lastSignature(std::string_view file, std::string_view signature, std::size_t back) {
    const std::size_t from = file.size() > back ? file.size() - back : 0;
    const std::size_t at = file.substr(from).rfind(signature);
    if (at == std::string_view::npos) return std::nullopt;
    return from + at;
}

// Whether `length` bytes from `at` (a place the file itself names, so any
// number) lie in the file.
bool holds(std::string_view file, std::uint64_t at, std::uint64_t length) {
    return at <= file.size() && file.size() - at >= length;
}

struct CentralDirectory {
    std::uint64_t offset = 0;   // of its first entry, in the file
    std::uint64_t entries = 0;
};

// Where the zip reader finds the central directory: the end record nearest
// the end (within the 64 KiB a comment may take), or the zip64 end record
// that a locator before it names.
std::optional<CentralDirectory> centralDirectory(std::string_view file) {
    constexpr std::size_t kBack = 0xFFFF + 22;
    const auto end = lastSignature(file, std::string_view("PK\x05\x06", 4), kBack);
    if (!end || *end + 22 > file.size()) return std::nullopt;
    if (const auto locator = lastSignature(file, std::string_view("PK\x06\x07", 4), kBack + 20);
        locator && *locator + 20 <= file.size()) {
        const std::uint64_t record = little(file, *locator + 8, 8);
        if (holds(file, record, 56) && file.substr(static_cast<std::size_t>(record), 4) == std::string_view("PK\x06\x06", 4)) {
            const auto at = static_cast<std::size_t>(record);
            const std::uint64_t size = little(file, at + 40, 8), offset = little(file, at + 48, 8);
            // The zip64 reader's shift of a file with bytes before the archive.
            const std::uint64_t before = offset <= *locator && size <= *locator - offset ? *locator - offset - size : 0;
            return CentralDirectory{offset + before, little(file, at + 32, 8)};
        }
    }
    const std::uint64_t size = little(file, *end + 12, 4), offset = little(file, *end + 16, 4);
    const std::uint64_t entries = std::max(little(file, *end + 8, 2), little(file, *end + 10, 2));
    const std::uint64_t before = offset + size <= *end ? *end - (offset + size) : 0;  // 32-bit fields: no overflow
    return CentralDirectory{offset + before, entries};
}

// An entry's inflated size, the zip64 one where the 32-bit field says so.
std::uint64_t entrySize(std::string_view file, std::size_t at) {
    const std::uint64_t size = little(file, at + 24, 4);
    if (size != 0xFFFFFFFFu) return size;
    const std::size_t nameLength = static_cast<std::size_t>(little(file, at + 28, 2));
    const std::size_t extraLength = static_cast<std::size_t>(little(file, at + 30, 2));
    std::size_t field = at + 46 + nameLength;
    const std::size_t fieldsEnd = std::min(file.size(), field + extraLength);
    while (field + 4 <= fieldsEnd) {
        const std::uint64_t tag = little(file, field, 2), length = little(file, field + 2, 2);
        if (tag == 1 && field + 12 <= fieldsEnd) return little(file, field + 4, 8);
        field += 4 + static_cast<std::size_t>(length);
    }
    return size;
}

// The sizes of the archive's entries together, as far as they can be read
// (at most `most` and a byte more).
std::uint64_t archiveBytes(std::string_view file, std::uint64_t most) {
    const auto directory = centralDirectory(file);
    if (!directory) return 0;
    std::uint64_t total = 0;
    std::uint64_t at = directory->offset;
    for (std::uint64_t entry = 0; entry < directory->entries && total <= most; ++entry) {
        if (!holds(file, at, 46) || file.substr(static_cast<std::size_t>(at), 4) != std::string_view("PK\x01\x02", 4)) break;
        const auto place = static_cast<std::size_t>(at);
        total += std::min(entrySize(file, place), most + 1);
        at += 46 + little(file, place + 28, 2) + little(file, place + 30, 2) + little(file, place + 32, 2);
    }
    return total;
}

// The bytes that inflating `data` gives, with zlib's `windowBits` (raw,
// zlib or gzip), counted up to `most` and a byte more; where the data
// cannot be inflated, what it gave before.
std::uint64_t inflatedBytes(std::string_view data, int windowBits, std::uint64_t most) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return 0;
    std::array<unsigned char, 1 << 16> block{};
    std::uint64_t total = 0;
    std::size_t offered = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= most) {
        if (stream.avail_in == 0 && offered < data.size()) {
            const std::size_t part = std::min<std::size_t>(data.size() - offered, 1u << 30);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offered));
            stream.avail_in = static_cast<uInt>(part);
            offered += part;
        }
        stream.next_out = block.data();
        stream.avail_out = static_cast<uInt>(block.size());
        status = inflate(&stream, Z_NO_FLUSH);
        total += block.size() - stream.avail_out;
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && offered == data.size()) break;
        if (status == Z_BUF_ERROR) status = Z_OK;
    }
    inflateEnd(&stream);
    return total;
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes % (std::uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string tooMuch(const char* what, std::uint64_t most) {
    return std::string(what) + " come to more than " + sizeText(most) + " once inflated, more than a mesh file may hold";
}

}  // namespace

std::optional<std::string> inflationFault(std::string_view file, std::string_view extension, std::uint64_t most) {
    if (archiveBytes(file, most) > most) return tooMuch("the archive's entries", most);
    // The library's XGL reader inflates a .zgl after two bytes of its own;
    // its Blender reader a file that starts as gzip does.
    if (extension == "zgl" && file.size() > 2 && inflatedBytes(file.substr(2), -MAX_WBITS, most) > most) {
        return tooMuch("the compressed file's contents", most);
    }
    const bool gzip = file.size() > 2 && static_cast<unsigned char>(file[0]) == 0x1F && static_cast<unsigned char>(file[1]) == 0x8B;
    if (gzip && inflatedBytes(file, 16 + MAX_WBITS, most) > most) return tooMuch("the compressed file's contents", most);
    return std::nullopt;
}

}  // namespace facetor::mesh
