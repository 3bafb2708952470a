// An object file back out to today's tools: its points and surfaces as an
// OBJ file, or as a DXF drawing with a materials list that gives each layer
// its material text again, in the axes of the drawing the default
// conversion read (+Z up).
#pragma once

#include <string>

#include "viewer/object_file.h"

namespace facetor::viewer {

// One vertex per point (the origin after them where a surface uses it),
// `usemtl` with each surface's material text, surfaces of one and two
// points as `p` and `l`.
std::string objectAsObj(const ObjectFile& object);

struct DrawingExport {
    std::string drawing;    // the DXF text
    std::string materials;  // the materials list: layer L1, L2, ... and its material text
};

// A glTF 2.0 file with its buffer inside (base64): one mesh for each
// material text, named so and with a material of that name, its polygons
// as triangle fans, its lines and points as line and point primitives;
// glTF's +Y up is the drawing's +Z.
std::string objectAsGltf(const ObjectFile& object);
// The same as one binary GLB file (the JSON, then the buffer).
std::string objectAsGlb(const ObjectFile& object);

// Polyface meshes, one for each run of surfaces with the same material
// text, the first holding every point in the object's order, so that
// facetor (-b, with the materials list) converts the drawing back into the
// same object: the same points in the same order, the same surfaces.
DrawingExport objectAsDrawing(const ObjectFile& object);

}  // namespace facetor::viewer
