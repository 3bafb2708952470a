// The mesh-file reader: a scene through the library, its axes turned into a
// drawing's, its numbers read as a drawing's, its faces kept for the grid
// (converter/grid/mesh_faces.h makes them surfaces).
//
// The up axis becomes the drawing's Z (so the output's Y, negated unless
// -q): the one -a names, else the one the file names, else its format's
// (up_axis.h). The turn between the two is a rotation, so a face
// counter-clockwise from outside stays so.
#pragma once

#include <string>
#include <string_view>

#include "converter/model/mesh_reader.h"

namespace facetor::mesh {

class AssimpMeshReader final : public MeshReader {
public:
    bool readsName(std::string_view inputName) const override;
    std::string extensionsRead() const override;
    std::string libraries() const override;
    void read(Reading& reading, const std::string& inputName, FileSystem& files) const override;
};

}  // namespace facetor::mesh
