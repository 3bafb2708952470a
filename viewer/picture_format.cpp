/*
 * Picks the output format from a file name's extension alone; the extension is compared without
 * its dot and in either case.
 */
#include "viewer/picture_format.h"

#include "runtime/file_names.h"
#include "runtime/text/plain_text.h"

namespace facetor::viewer {

std::optional<PictureFormat> pictureFormatOf(std::string_view name) {
    // A name without an extension (/dev/stdout) takes the picture as ever.
    const auto found = extensionOf(name);
    if (!found) return PictureFormat::svg;
    const std::string_view extension = *found;
    if (sameFolded(extension, "svg")) return PictureFormat::svg;
    if (sameFolded(extension, "png")) return PictureFormat::png;
    if (sameFolded(extension, "pdf")) return PictureFormat::pdf;
    if (sameFolded(extension, "obj")) return PictureFormat::obj;
    if (sameFolded(extension, "gltf")) return PictureFormat::gltf;
    if (sameFolded(extension, "glb")) return PictureFormat::glb;
    if (sameFolded(extension, "dxf")) return PictureFormat::dxf;
    // An unknown extension gives none, not SVG, so that a caller can tell it from a name without
    // an extension.
    return std::nullopt;
}

}  // namespace facetor::viewer
