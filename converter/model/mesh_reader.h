// Mesh files (OBJ, STL, glTF, ...) are read through a library that only one
// program of the converter carries: that program hands the driver a reader,
// the others none.
#pragma once

#include <string>
#include <string_view>

#include "converter/model/reading.h"
#include "runtime/system/file_system.h"

namespace facetor {

class MeshReader {
public:
    virtual ~MeshReader() = default;
    // Whether a file of this name is one this reader reads.
    virtual bool readsName(std::string_view inputName) const = 0;
    // Reads the whole model of the file into the reading's exact model;
    // fatal errors as the other readers give them.
    virtual void read(Reading& reading, const std::string& inputName, FileSystem& files) const = 0;
};

}  // namespace facetor
