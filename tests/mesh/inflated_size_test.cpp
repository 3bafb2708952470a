// Archives and compressed files that inflate beyond what a mesh file may
// hold are refused by what they declare, or by inflating and counting,
// before the library allocates for them; the ones that fit pass.
#include "converter/mesh/inflated_size.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace facetor::mesh {
namespace {

void put(std::string& out, std::uint64_t value, int width) {
    for (int k = 0; k < width; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// A zip archive of stored entries whose central directory declares
// `declared` as each entry's inflated size (the zip64 field where it does
// not fit 32 bits); `before` bytes of something else ahead of it, as a
// self-extracting archive has.
std::string archive(const std::vector<std::uint64_t>& declared, std::size_t before = 0) {
    std::string zip(before, 'x'), directory;
    for (std::size_t k = 0; k < declared.size(); ++k) {
        const std::string name = "3D/part" + std::to_string(k) + ".model";
        const bool wide = declared[k] >= 0xFFFFFFFFu;
        const std::uint64_t offset = zip.size() - before;
        zip += std::string("PK\x03\x04", 4);
        put(zip, 20, 2), put(zip, 0, 2), put(zip, 0, 2), put(zip, 0, 4), put(zip, 0, 4);
        put(zip, 1, 4), put(zip, 1, 4), put(zip, name.size(), 2), put(zip, 0, 2);
        zip += name + "<";
        directory += std::string("PK\x01\x02", 4);
        put(directory, 45, 2), put(directory, 45, 2), put(directory, 0, 2), put(directory, 0, 2);
        put(directory, 0, 4), put(directory, 0, 4), put(directory, 1, 4);
        put(directory, wide ? 0xFFFFFFFFu : declared[k], 4);
        put(directory, name.size(), 2), put(directory, wide ? 12 : 0, 2), put(directory, 0, 2);
        put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 4), put(directory, offset, 4);
        directory += name;
        if (wide) put(directory, 1, 2), put(directory, 8, 2), put(directory, declared[k], 8);
    }
    const std::uint64_t start = zip.size() - before;
    zip += directory;
    zip += std::string("PK\x05\x06", 4);
    put(zip, 0, 2), put(zip, 0, 2), put(zip, declared.size(), 2), put(zip, declared.size(), 2);
    put(zip, directory.size(), 4), put(zip, start, 4), put(zip, 0, 2);
    return zip;
}

// A zip64 end-record locator that names `record`.
std::string zip64Locator(std::uint64_t record) {
    std::string locator("PK\x06\x07", 4);
    put(locator, 0, 4), put(locator, record, 8), put(locator, 1, 4);
    return locator;
}

// The archive with its end record naming `offset` for its central directory.
std::string withDirectoryAt(std::string zip, std::uint32_t offset) {
    std::string field;
    put(field, offset, 4);
    zip.replace(zip.size() - 6, 4, field);
    return zip;
}

// `size` zero bytes deflated, with zlib's `windowBits`.
std::string deflated(std::uint64_t size, int windowBits) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 20);
    std::string result;
    for (std::uint64_t left = size;;) {
        const auto part = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
        left -= part;
        stream.next_in = zeros.data();
        stream.avail_in = part;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, flush);
            result.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH && status == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    return result;
}

TEST(InflatedSize, ArchivesByWhatTheirEntriesDeclare) {
    const std::string refused = "the archive's entries come to more than 1 GiB once inflated, more than a mesh file may hold";
    const struct {
        const char* what;
        std::string file;
        bool fits;
    } cases[] = {
        {"a model of a few bytes", archive({120, 4000}), true},
        {"one entry of a GiB exactly", archive({kMostInflatedBytes}), true},
        {"one entry of a GiB and a byte", archive({kMostInflatedBytes + 1}), false},
        {"two entries that come to more", archive({600u << 20, 600u << 20}), false},
        {"a zip64 entry of 5 GiB", archive({5ull << 30}), false},
        {"bytes ahead of the archive", archive({2ull << 30}, 3000), false},
        {"no archive at all", std::string("solid x\nendsolid x\n"), true},
        // A zip64 locator naming a record at the end of 64-bit offsets (a
        // fuzzer's find): no such record, so the 32-bit end record holds.
        {"a zip64 locator out of all reach", archive({120}) + zip64Locator(0xFFFFFFFFFFFFFFF0ull), true},
        {"a central directory out of all reach", withDirectoryAt(archive({120}), 0xFFFFFFF0u), true},
    };
    for (const auto& row : cases) {
        const auto fault = inflationFault(row.file, "3mf");
        EXPECT_EQ(fault.has_value(), !row.fits) << row.what;
        if (fault) {
            EXPECT_EQ(*fault, refused) << row.what;
        }
    }
}

// With a bound of a MiB in place of the GiB, so that the bombs are quick
// to make.
TEST(InflatedSize, CompressedFilesByInflatingThem) {
    constexpr std::uint64_t kMost = 1 << 20;
    const std::string refused = "the compressed file's contents come to more than 1 MiB once inflated, more than a mesh file may hold";
    const std::string bomb = "\x78\x9C" + deflated(kMost + 1, -MAX_WBITS);
    EXPECT_EQ(inflationFault(bomb, "zgl", kMost).value_or(""), refused);
    EXPECT_FALSE(inflationFault("\x78\x9C" + deflated(kMost, -MAX_WBITS), "zgl", kMost).has_value());
    // Only a .zgl is inflated so: the library reads an .xgl as it stands.
    EXPECT_FALSE(inflationFault(bomb, "xgl", kMost).has_value());
    EXPECT_EQ(inflationFault(deflated(kMost + 1, 16 + MAX_WBITS), "blend", kMost).value_or(""), refused);
    EXPECT_FALSE(inflationFault(deflated(kMost, 16 + MAX_WBITS), "blend", kMost).has_value());
}

}  // namespace
}  // namespace facetor::mesh
