// The converter's fatal messages, as the user sees them between CR LF pairs:
// those of every tool, and its own.
#pragma once

#include "runtime/file_messages.h"

namespace facetor::messages {

inline constexpr char kErrorLoadingMaterials[] = "Error Loading Materials File!";
inline constexpr char kTooManyPoints[] = "Error:Too Many Points in File!";
inline constexpr char kTooManySurfaces[] = "Error:Too Many Surfaces in File!";
inline constexpr char kTooManyLayers[] = "Error:Too Many Layers in File!";
inline constexpr char kNoFacesInDxf[] = "Error:No 3DFACEs or PFACEs Found in DXF!";
inline constexpr char kNothingInPlg[] = "Error:Nothing to do in .PLG!";
inline constexpr char kBadPlgFile[] = "Error:Bad .PLG File!";
inline constexpr char kBadMeshFile[] = "Error:Bad Mesh File!";
inline constexpr char kScaleTwice[] = "Error:Use -f Or -s, Not Both!";
inline constexpr char kFitOutOfRange[] = "Error:Use -f1 To -f32767!";
inline constexpr char kFitOffCentre[] = "Error:Fitted Model Off Centre, Use -c!";

}  // namespace facetor::messages
