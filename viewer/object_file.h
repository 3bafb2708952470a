// An object include file read back: the object's name, its points and its
// surfaces, as the converter wrote them.
//
// The file is read as the assembler reads it: a ';' starts a comment that
// runs to the line end, and blank lines are passed over. Anything that is
// not in the object format is an error naming the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace facetor::viewer {

struct Point {
    std::int32_t x = 0, y = 0, z = 0;
};

enum class SurfaceKind {
    plain,   // filled in the colour of its material
    shaded,  // its material head holds SHADE or GLOW: lit by its normal
    mapped,  // its material head holds MAP: only its first point is written
};

struct Surface {
    std::string head;  // material head as written, random digits included
    std::string tail;  // material tail as written (the text after the ring)
    SurfaceKind kind = SurfaceKind::plain;
    // Point indices around the ring, closed: the first index again at the
    // end. A mapped surface holds its one point only.
    std::vector<std::uint16_t> ring;
};

struct ObjectFile {
    std::string name;
    // Index 0 is the object's origin, which has no point line; points 1 to
    // P follow in file order.
    std::vector<Point> points{Point{}};
    std::vector<Surface> surfaces;

    std::size_t pointCount() const { return points.size() - 1; }
};

// What is wrong with a file, and on which line (counted from 1).
struct ObjectFileError : std::runtime_error {
    ObjectFileError(std::size_t lineNumber, const std::string& message)
        : std::runtime_error(message), line(lineNumber) {}
    std::size_t line;
};

ObjectFile readObjectFile(std::string_view text);

}  // namespace facetor::viewer
