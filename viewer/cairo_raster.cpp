// The one file that includes cairo and librsvg.
#include "viewer/cairo_raster.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>
#include <string>

namespace facetor::viewer {

namespace {

// The most pixels a PNG picture may have: 256 MiB of image at four bytes a
// pixel, drawn in a few seconds (16384 x 4096, or 8192 x 8192).
constexpr double kMostPixels = double{1 << 26};

// Called by cairo for each piece of output, with the std::string given as `closure`. It serves
// both the PDF and the PNG stream.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct HandleFree {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

}  // namespace

std::optional<std::string> CairoRasterizer::render(const std::string& svg, PictureFormat format, double width,
                                                   std::string& error) const {
    GError* failure = nullptr;
    std::unique_ptr<RsvgHandle, HandleFree> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure));
    if (!handle) {
        // The message is copied into `error` before the GError that holds it is freed.
        error = failure != nullptr ? failure->message : "the picture could not be read";
        if (failure != nullptr) g_error_free(failure);
        return std::nullopt;
    }
    gdouble svgWidth = 0, svgHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svgWidth, &svgHeight) || svgWidth <= 0 || svgHeight <= 0) {
        error = "the picture has no size";
        return std::nullopt;
    }
    // Without a width the picture keeps its own size. The height follows in proportion: an SVG of
    // 400 x 200 at width 1000 becomes 500 high.
    if (width <= 0) width = svgWidth;
    const double height = svgHeight * width / svgWidth;

    // Checked before the surface is created, so an oversized picture takes no memory for its
    // pixels. 8192 x 8192 is exactly the limit and passes; a PDF has no pixel grid and is not held
    // to it.
    if (format == PictureFormat::png && std::lround(width) * std::lround(height) > std::lround(kMostPixels)) {
        error = "a picture of " + std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height)) +
                " pixels is more than the 67,108,864 pixels faceview draws; a smaller --size draws it";
        return std::nullopt;
    }

    // Declared before `surface` so that it outlives it: a PDF surface still writes here when it is
    // finished or destroyed, on the early returns too.
    std::string bytes;
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        format == PictureFormat::pdf
            ? cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height)
            : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width)),
                                         static_cast<int>(std::lround(height))));
    // cairo returns a surface in an error state rather than null, so only the status tells of a
    // failure.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface.get()));
        return std::nullopt;
    }
    {
        // The context is released at the end of this block, before the surface is encoded or
        // finished.
        std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, width, height};
        if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &failure)) {
            error = failure != nullptr ? failure->message : "the picture could not be drawn";
            if (failure != nullptr) g_error_free(failure);
            return std::nullopt;
        }
        cairo_show_page(context.get());
    }
    if (format == PictureFormat::png) {
        const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes);
        if (status != CAIRO_STATUS_SUCCESS) {
            error = cairo_status_to_string(status);
            return std::nullopt;
        }
    }
    // Makes cairo write the rest of the PDF into `bytes`; returned before this, the file would be
    // incomplete.
    cairo_surface_finish(surface.get());
    return bytes;
}

}  // namespace facetor::viewer
