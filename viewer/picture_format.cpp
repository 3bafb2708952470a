#include "viewer/picture_format.h"

#include "runtime/plain_text.h"

namespace facetor::viewer {

std::optional<PictureFormat> pictureFormatOf(std::string_view name) {
    const auto slash = name.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // A name without an extension (/dev/stdout) takes the picture as ever.
    const auto dot = base.rfind('.');
    if (dot == std::string_view::npos) return PictureFormat::svg;
    const std::string_view extension = base.substr(dot + 1);
    if (sameFolded(extension, "svg")) return PictureFormat::svg;
    if (sameFolded(extension, "png")) return PictureFormat::png;
    if (sameFolded(extension, "pdf")) return PictureFormat::pdf;
    return std::nullopt;
}

}  // namespace facetor::viewer
