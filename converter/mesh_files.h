// Mesh files (OBJ, STL, glTF, ...) are read through a library that a build
// of the converter may lack: a program with it hands the driver the mesh
// files it reads (converter/built_in_libraries.cpp, over the library's
// reader in converter/mesh).
#pragma once

#include <string>
#include <string_view>

#include "converter/model/reading.h"
#include "runtime/system/file_system.h"

namespace facetor {

class MeshFiles {
public:
    virtual ~MeshFiles() = default;
    // Whether a file of this name is a mesh file that this build reads.
    virtual bool readsName(std::string_view inputName) const = 0;
    // The extensions of the names it reads, lower case, as ".obj .stl ...".
    virtual std::string extensionsRead() const = 0;
    // The libraries it reads with and their versions, as "assimp 5.4.3,
    // zlib 1.2.13".
    virtual std::string libraries() const = 0;
    // Reads the whole model of the file into the reading's exact model;
    // fatal errors as the other readers give them.
    virtual void read(Reading& reading, const std::string& inputName, FileSystem& files) const = 0;
};

}  // namespace facetor
