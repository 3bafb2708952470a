// Which program reads a mesh file, or reduces a model. facetor itself is
// linked statically and without the mesh and simplifier libraries, so that
// the DXF and PLG conversions start as fast as they always have; a run that
// needs them is handed on to facetor-mesh, the same converter with the
// libraries, in the same process.
#pragma once

#include <string>
#include <vector>

namespace facetor {

// Whether this command line needs facetor-mesh: the input may be a mesh
// file (its name has an extension that is neither DXF nor the PLG form),
// or -r asks for the model to be reduced.
bool needsMeshProgram(const std::vector<std::string>& arguments);

// Replaces this process by facetor-mesh with the same arguments: the one
// beside this program, else the installed one (in libexec/facetor/ of the
// same installation). Returns only where there is none: the run then reads
// the file as a drawing, as it always has.
void runMeshProgram(char** argv);

}  // namespace facetor
