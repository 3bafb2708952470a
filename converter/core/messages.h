// The converter's fatal messages, as the user sees them between CR LF pairs.
#pragma once

namespace facetor::messages {

// Texts for FatalError that end a run. They also serve as identifiers: the driver compares a
// caught message by content, for instance to add advice after the two capacity messages that
// ModelStore throws, so each text must stay distinct.
inline constexpr char kMissingFilename[] = "Missing Filename!";
inline constexpr char kNotEnoughMemory[] = "Not Enough Memory!";
inline constexpr char kErrorOpeningFile[] = "Error Opening File!";
inline constexpr char kErrorLoadingMaterials[] = "Error Loading Materials File!";
inline constexpr char kErrorCreatingFile[] = "Error Creating File!";
inline constexpr char kErrorWritingFile[] = "Error Writing File!";
inline constexpr char kTooManyPoints[] = "Error:Too Many Points in File!";
inline constexpr char kTooManySurfaces[] = "Error:Too Many Surfaces in File!";
inline constexpr char kTooManyLayers[] = "Error:Too Many Layers in File!";
inline constexpr char kNoFacesInDxf[] = "Error:No 3DFACEs or PFACEs Found in DXF!";
inline constexpr char kUnknownDxfParts[] = "Dont Know How To Handle Parts Of This DXF!";
inline constexpr char kNothingInPlg[] = "Error:Nothing to do in .PLG!";
// The driver matches this text before it suggests -g for a PLG file with '#' comments.
inline constexpr char kBadPlgFile[] = "Error:Bad .PLG File!";

}  // namespace facetor::messages
