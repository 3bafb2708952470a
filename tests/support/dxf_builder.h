// Small DXF texts for tests, written the way R12 programs write them:
// group codes right-aligned in three columns, CR LF line ends.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace facetor::testing {

struct Corner {
    std::string x, y, z;
};

// "  0 / 3DFACE / 8 / layer / 10 / x / 20 / y / ..." for four corners.
std::string faceEntity(const std::string& layer, const std::array<Corner, 4>& corners);

// A polyface mesh: POLYLINE header (70 = flags), the vertices, the face
// records (vertex numbers as text in 71 to 74; each number after the fourth
// in the 73 of a record of its own), SEQEND.
std::string polyfaceEntity(const std::string& layer, const std::vector<Corner>& vertices,
                           const std::vector<std::vector<std::string>>& faces, const std::string& flags = "64");

// The entities wrapped in an ENTITIES section and EOF.
std::string drawing(const std::string& entities);

}  // namespace facetor::testing
