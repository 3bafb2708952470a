// The mesh-file reader over the library: a scene read in a child process,
// its numbers read as a drawing's, its faces kept for the grid
// (converter/grid/mesh_faces.h makes them surfaces), its points in the
// file's own axes with the up axis that the file or its format says
// (up_axis.h): the driver turns it up (converter/grid/upright.h).
#pragma once

#include <string>
#include <string_view>

#include "converter/model/reading.h"
#include "runtime/system/file_system.h"

namespace facetor::mesh {

class AssimpReader {
public:
    // Whether a file of this name is one the library reads (a .dxf name is
    // a drawing's).
    bool readsName(std::string_view inputName) const;
    // ".obj .stl ...", lower case.
    std::string extensionsRead() const;
    // "assimp 5.4.3, zlib 1.2.13".
    std::string libraries() const;
    void read(Reading& reading, const std::string& inputName, FileSystem& files) const;
};

}  // namespace facetor::mesh
