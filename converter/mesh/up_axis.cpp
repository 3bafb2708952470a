/*
 * Tells which way is up in a scene, given the extension of the file it came from. A constant table
 * pairs each known extension with an axis, a flag and a sentence that gives the ground for the
 * choice, and a single lookup searches it from the top. The axis is the one the scene has when the
 * library hands it over, which for several formats differs from the axis in the file. Nothing here
 * changes at run time, so lookups may come in any order.
 */
#include "converter/mesh/up_axis.h"

#include <array>


namespace facetor::mesh {

namespace {

// The index counts from X as 0, and false means the positive direction.
constexpr Axis kY{1, false};
constexpr Axis kZ{2, false};

// The extension is written in lower case without its dot and points at a string literal, so it
// stays valid for the whole run.
struct Entry {
    std::string_view extension;
    UpConvention convention;
};

// Checked against each importer's source: several turn a +Z-up format's
// scene to +Y themselves (3DS, ASE, the Quake and Doom 3 formats, IQM,
// COLLADA, IFC), and then +Y is what arrives.
constexpr std::array kConventions = {
    Entry{"3mf", {kZ, true, "3MF defines +Z"}},
    Entry{"amf", {kZ, true, "AMF defines +Z"}},
    Entry{"blend", {kZ, true, "Blender scenes have +Z up"}},
    Entry{"bsp", {kZ, true, "Quake 3 maps have +Z up"}},
    Entry{"pk3", {kZ, true, "Quake 3 maps have +Z up"}},
    Entry{"smd", {kZ, true, "SMD models have the Source engine's +Z up"}},
    Entry{"vta", {kZ, true, "SMD models have the Source engine's +Z up"}},
    Entry{"ogex", {kZ, true, "OpenGEX's default is +Z (a file's own Metric is not read)"}},
    Entry{"3ds", {kY, true, "3DS has +Z up, which the library turns to +Y"}},
    Entry{"ase", {kY, true, "ASE has +Z up, which the library turns to +Y"}},
    Entry{"ask", {kY, true, "ASE has +Z up, which the library turns to +Y"}},
    Entry{"md2", {kY, true, "MD2 has +Z up, which the library turns to +Y"}},
    Entry{"md3", {kY, true, "MD3 has +Z up, which the library turns to +Y"}},
    Entry{"mdc", {kY, true, "MDC has +Z up, which the library turns to +Y"}},
    Entry{"mdl", {kY, true, "MDL has +Z up, which the library turns to +Y"}},
    Entry{"md5mesh", {kY, true, "MD5 has +Z up, which the library turns to +Y"}},
    Entry{"md5anim", {kY, true, "MD5 has +Z up, which the library turns to +Y"}},
    Entry{"md5camera", {kY, true, "MD5 has +Z up, which the library turns to +Y"}},
    Entry{"iqm", {kY, true, "IQM has +Z up, which the library turns to +Y"}},
    Entry{"dae", {kY, true, "COLLADA names its up axis, which the library turns to +Y"}},
    Entry{"zae", {kY, true, "COLLADA names its up axis, which the library turns to +Y"}},
    Entry{"ifc", {kY, true, "IFC has +Z up, which the library turns to +Y"}},
    Entry{"ifczip", {kY, true, "IFC has +Z up, which the library turns to +Y"}},
    Entry{"stp", {kY, true, "IFC has +Z up, which the library turns to +Y"}},
    Entry{"step", {kY, true, "IFC has +Z up, which the library turns to +Y"}},
    Entry{"gltf", {kY, true, "glTF defines +Y"}},
    Entry{"glb", {kY, true, "glTF defines +Y"}},
    Entry{"fbx", {kY, true, "FBX names its up axis, +Y where it does not"}},
    Entry{"x", {kY, true, "DirectX X has +Y up"}},
    Entry{"ac", {kY, true, "AC3D has +Y up"}},
    Entry{"ac3d", {kY, true, "AC3D has +Y up"}},
    Entry{"acc", {kY, true, "AC3D has +Y up"}},
    Entry{"lwo", {kY, true, "LightWave has +Y up"}},
    Entry{"lws", {kY, true, "LightWave has +Y up"}},
    Entry{"lxo", {kY, true, "LightWave has +Y up"}},
    Entry{"ms3d", {kY, true, "Milkshape 3D has +Y up"}},
    Entry{"b3d", {kY, true, "Blitz3D has +Y up"}},
    Entry{"x3d", {kY, true, "X3D defines +Y"}},
    Entry{"x3db", {kY, true, "X3D defines +Y"}},
    Entry{"irr", {kY, true, "Irrlicht has +Y up"}},
    Entry{"irrmesh", {kY, true, "Irrlicht has +Y up"}},
    // Formats that say nothing: the way their files are made most often.
    Entry{"stl", {kZ, false, "STL does not say; 3D-printing files have +Z up"}},
    Entry{"ply", {kZ, false, "PLY does not say; scanned and printed models have +Z up most often"}},
    Entry{"off", {kZ, false, "OFF does not say; +Z is taken, as for STL"}},
    Entry{"obj", {kY, false, "OBJ does not say; modelling programs write +Y up"}},
};

}  // namespace

// The comparison is exact: "stl" gives +Z, while "STL" or ".stl" would match nothing and get the
// fallback, so the caller must lower the case and strip the dot first. No extension stands in the
// table twice, so the order of the entries does not affect the result.
UpConvention upConventionOf(std::string_view extension) {
    for (const Entry& entry : kConventions) {
        if (entry.extension == extension) return entry.convention;
    }
    // An unknown or empty extension still gets an answer. Its flag is false, as for STL, PLY, OFF
    // and OBJ, whose axis is likewise an assumption and not something the format lays down.
    return {kY, false, "the format does not say; +Y is taken"};
}

}  // namespace facetor::mesh
