// Cross product, reduction to 16 bits, integer length and scaling.
//
// Differences and products wrap like 32-bit registers: they are formed in
// uint32_t, since signed overflow is undefined behaviour in C++. Right
// shifts of negative values are arithmetic (C++20), rounding toward minus
// infinity as the halving requires.
#include "converter/model/surface_plane.h"

namespace facetor {

namespace {

std::int32_t wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

std::int32_t sub(std::int32_t a, std::int32_t b) { return wrap(bits(a) - bits(b)); }
std::int32_t crossTerm(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return wrap(bits(a) * bits(b) - bits(c) * bits(d));
}

// Components within ±32767 have squares below 2^30, so the sum of three fits in 32 bits.
bool outside16(std::int32_t v) { return v >= 32768 || v <= -32768; }

constexpr std::uint32_t kSquares[16] = {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 121, 144, 169, 196, 225};

}  // namespace

// Takes one byte of the value for each base-16 digit of the root, from the highest nonzero byte
// down. For 1000 (bytes 3 and 232) the first digit is 1 with remainder 2; then 2 * 256 + 232 = 744
// gives digit 15, so the root is 31 with 39 left over.
std::uint32_t integerSquareRoot(std::uint32_t value) {
    int top = 3;
    while (top > 0 && ((value >> (8 * top)) & 0xFFu) == 0) --top;

    const std::uint32_t leading = (value >> (8 * top)) & 0xFFu;
    // Stands when the leading byte is above 225, the last square in the table.
    std::uint32_t digit = 15;
    for (std::uint32_t i = 0; i < 16; ++i) {
        if (kSquares[i] >= leading) {
            digit = (kSquares[i] == leading) ? i : i - 1;
            break;
        }
    }
    std::uint32_t root = digit;
    std::uint32_t remainder = leading - digit * digit;

    for (int byte = top - 1; byte >= 0; --byte) {
        remainder = remainder * 256 + ((value >> (8 * byte)) & 0xFFu);
        // Appending digit d to the root adds d * (32 * root + d) to its square. Leaving out d in
        // the divisor can only guess too high, so the loop below steps down. The root is nonzero
        // here, as the leading byte is zero only when no further bytes follow.
        std::uint32_t d = remainder / (32 * root);
        while (d * (32 * root + d) > remainder) --d;
        remainder -= d * (32 * root + d);
        root = root * 16 + d;
    }
    return root;
}

Plane computeSurfacePlane(const Point& p0, const Point& p1, const Point& p2) {
    const std::int32_t ax = sub(p1.x, p0.x), ay = sub(p1.y, p0.y), az = sub(p1.z, p0.z);
    const std::int32_t bx = sub(p2.x, p0.x), by = sub(p2.y, p0.y), bz = sub(p2.z, p0.z);

    std::int32_t nx = crossTerm(ay, bz, az, by);
    std::int32_t ny = crossTerm(az, bx, ax, bz);
    std::int32_t nz = crossTerm(ax, by, ay, bx);

    // All three are halved together to keep the direction, up to rounding.
    while (outside16(nx) || outside16(ny) || outside16(nz)) {
        nx >>= 1;
        ny >>= 1;
        nz >>= 1;
    }

    const auto square = [](std::int32_t v) { return bits(v) * bits(v); };
    const std::uint32_t length = integerSquareRoot(square(nx) + square(ny) + square(nz));
    // Also keeps the scaling below from dividing by zero.
    if (length == 0) return Plane{};

    const auto scale = [length](std::int32_t v) {
        return static_cast<std::int32_t>(std::int64_t{v} * 1024 / std::int64_t{length});
    };
    Plane plane;
    plane.normalX = scale(nx);
    plane.normalY = scale(ny);
    plane.normalZ = scale(nz);
    // For corners (0,0,5), (10,0,5) and (0,10,5) the cross product is (0,0,100), its length 100
    // and the normal (0,0,1024); the dot product 5120 then gives the constant 1280.
    const std::uint32_t dot =
        bits(p0.x) * bits(plane.normalX) + bits(p0.y) * bits(plane.normalY) + bits(p0.z) * bits(plane.normalZ);
    plane.constant = wrap(dot) >> 2;
    return plane;
}

}  // namespace facetor
