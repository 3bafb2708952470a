// The fatal messages that every tool gives for its command line, its files
// and its memory, and for a drawing it cannot read, as the user sees them
// between CR LF pairs.
#pragma once

namespace facetor::messages {

inline constexpr char kMissingFilename[] = "Missing Filename!";
inline constexpr char kNotEnoughMemory[] = "Not Enough Memory!";
inline constexpr char kErrorOpeningFile[] = "Error Opening File!";
inline constexpr char kErrorCreatingFile[] = "Error Creating File!";
inline constexpr char kErrorWritingFile[] = "Error Writing File!";
inline constexpr char kUnknownDxfParts[] = "Dont Know How To Handle Parts Of This DXF!";

}  // namespace facetor::messages
