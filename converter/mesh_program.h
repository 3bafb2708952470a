// Which program reads a mesh file. facetor itself is linked statically and
// without the mesh library, so that the DXF and PLG conversions start as
// fast as they always have; a name that may be a mesh file is handed on to
// facetor-mesh, the same converter with the library, in the same process.
#pragma once

#include <string>
#include <vector>

namespace facetor {

// Whether the input named on this command line may be a mesh file: its
// name has an extension that is neither DXF nor the PLG form.
bool mayBeMeshFile(const std::vector<std::string>& arguments);

// Replaces this process by facetor-mesh with the same arguments: the one
// beside this program, else the installed one (in libexec/facetor/ of the
// same installation). Returns only where there is none: the run then reads
// the file as a drawing, as it always has.
void runMeshProgram(char** argv);

}  // namespace facetor
