/*
 * Builds the SVG text in two stages. Constructing a Picture collects the points, normal and
 * material of each surface, numbers the unshaded materials in order of first use, and fits the
 * object to the panels; draw then appends caption, panels and legend to one growing string. The
 * per-surface vectors are filled in step with the object's surfaces, so one surface number finds
 * the ring, normal and colour in all of them. Painting order does the hiding: later SVG elements
 * cover earlier ones, so each panel sorts its surfaces by depth before writing them.
 */
#include "viewer/svg_picture.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

#include "viewer/shading.h"
#include "viewer/views.h"
#include "viewer/xml_text.h"

namespace facetor::viewer {

namespace {

// With these sizes the picture is 2 * 320 + 3 * 16 = 688 wide, and the legend starts at 36 + 16 +
// 2 * (320 + 16) = 724.
constexpr double kPanel = 320;    // side of a square panel
constexpr double kGap = 16;       // around and between panels
constexpr double kMargin = 14;    // inside a panel, around the object
constexpr double kTitle = 24;     // band at the top of a panel for its title
constexpr double kCaption = 36;   // height of the caption band
constexpr double kLegendRow = 18;

// Numbers to two decimals, without trailing zeros, never "-0".
void appendNumber(std::string& out, double value) {
    // Values that would round to "-0.00" become plain zero first; -0.005 itself is left alone, as
    // it rounds to -0.01.
    if (value > -0.005 && value < 0.005) value = 0;
    char buffer[400];  // the longest double written in fixed notation, and more
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string_view text(buffer, length > 0 ? std::min(static_cast<std::size_t>(length), sizeof buffer - 1) : 0);
    if (text.empty()) text = "0";
    while (text.back() == '0') text.remove_suffix(1);
    // The zeros go before the point: 2.50 becomes 2.5, and 10.00 becomes "10." and then 10. The
    // point stops the loop, so the zero of the 10 stays.
    if (text.back() == '.') text.remove_suffix(1);
    out += text;
}

std::string number(double value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

std::string plural(std::size_t count, std::string_view word) {
    return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// A ring repeats its first index at the end, so 5,8,9,5 has three edges. A mapped surface holds a
// single index with no repeat and counts as 0. Any other ring must not be empty, or the unsigned
// subtraction would wrap.
std::size_t edgeCount(const Surface& surface) {
    return surface.kind == SurfaceKind::mapped ? 0 : surface.ring.size() - 1;
}

// The points a surface is drawn through: its ring without the closing repeat.
std::vector<Point> ringPoints(const ObjectFile& object, const Surface& surface) {
    std::vector<Point> points;
    const std::size_t count = surface.kind == SurfaceKind::mapped ? 1 : surface.ring.size() - 1;
    for (std::size_t i = 0; i < count; ++i) points.push_back(object.points[surface.ring[i]]);
    return points;
}

// One legend row: the label is the material's head and tail as written, still unescaped, and the
// count is of the surfaces that carry it.
struct Material {
    std::string label;
    Colour colour;
    std::size_t surfaces = 0;
};

// How one panel places object coordinates in its square.
struct Placement {
    // The centre of the outline lands at x = 160 and y = 24 + 148 = 172, the middle of the area
    // below the title band. Seen y is added, not subtracted, so it grows downwards as SVG's does.
    double centreX = 0, centreY = 0, scale = 1;
    double x(const Seen& seen) const { return kPanel / 2 + (seen.x - centreX) * scale; }
    double y(const Seen& seen) const { return kTitle + (kPanel - kTitle) / 2 + (seen.y - centreY) * scale; }
};

// Good for one drawing: draw moves the finished text out. The object is held by reference and must
// outlive the Picture.
class Picture {
public:
    explicit Picture(const ObjectFile& object) : object_(object) {
        for (const Surface& surface : object.surfaces) {
            // The ring goes in first because the normal is worked out from rings_.back(). Each
            // vector gets exactly one entry per surface, which keeps their indices aligned.
            rings_.push_back(ringPoints(object, surface));
            normals_.push_back(surface.kind == SurfaceKind::shaded ? ringNormal(rings_.back()) : std::nullopt);
            materialOf_.push_back(surface.kind == SurfaceKind::shaded ? kShaded : materialIndex(surface));
            if (surface.kind == SurfaceKind::shaded) ++shadedSurfaces_;
        }
        placeViews();
    }

    std::string draw() {
        const double width = 2 * kPanel + 3 * kGap;
        const double legendTop = kCaption + kGap + 2 * (kPanel + kGap);
        const std::size_t legendRows = materials_.size() + (shadedSurfaces_ > 0 ? 1 : 0);
        // The 22 is the height of the legend's heading and has to agree with the starting y in
        // drawLegend. Two rows give 724 + 22 + 36 + 16 = 798; with no rows the height is 740.
        const double height = legendTop + (legendRows > 0 ? 22 + kLegendRow * static_cast<double>(legendRows) : 0) + kGap;
        std::string caption;
        // The name is free text, so it passes through appendXmlText once here; the caption is then
        // used as it is in both the title and the visible text.
        appendXmlText(caption, object_.name.empty() ? "(unnamed)" : object_.name);
        caption += ": " + plural(object_.pointCount(), "point") + ", " + plural(object_.surfaces.size(), "surface");

        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
                "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                "\" font-family=\"sans-serif\" font-size=\"13\">\n";
        out_ += "<title>" + caption + "</title>\n";
        out_ += "<rect width=\"100%\" height=\"100%\" fill=\"#f4f4f4\"/>\n";
        out_ += "<text id=\"caption\" x=\"" + number(kGap) + "\" y=\"25\" font-size=\"16\">" + caption + "</text>\n";
        for (std::size_t v = 0; v < kViews.size(); ++v) drawPanel(v);
        drawLegend(legendTop);
        out_ += "</svg>\n";
        return std::move(out_);
    }

private:
    // The largest size_t can't be an index into materials_, so it marks surfaces whose colour
    // comes from the light instead.
    static constexpr std::size_t kShaded = std::numeric_limits<std::size_t>::max();

    std::size_t materialIndex(const Surface& surface) {
        std::string label = surface.head;
        if (!surface.tail.empty()) label += ":" + surface.tail;
        // The size before the push is the index a new material will get, so map and vector agree.
        // A first label gets index 0 and colour 0; a second surface with the same label finds 0
        // and only raises its count.
        const auto [found, added] = materialByLabel_.try_emplace(label, materials_.size());
        if (added) materials_.push_back({label, materialColour(materials_.size())});
        ++materials_[found->second].surfaces;
        return found->second;
    }

    // One scale for all panels, so that the object keeps its size from
    // panel to panel; each panel centres the object's outline in that view.
    void placeViews() {
        // Points that no ring uses don't affect the outline, so a stray one can't shrink the
        // drawing. When there are no surfaces, all points count.
        std::vector<bool> used(object_.points.size(), false);
        bool any = false;
        for (const Surface& surface : object_.surfaces) {
            for (const std::uint16_t index : surface.ring) used[index] = any = true;
        }
        double width = 0, height = 0;
        for (std::size_t v = 0; v < kViews.size(); ++v) {
            // The first point counted sets all four bounds, since starting from 0 would pull the
            // origin into the outline. With no points the centre stays at 0,0.
            double minX = 0, maxX = 0, minY = 0, maxY = 0;
            bool first = true;
            for (std::size_t p = 0; p < object_.points.size(); ++p) {
                if (any && !used[p]) continue;
                const Seen seen = see(kViews[v], object_.points[p]);
                minX = first ? seen.x : std::min(minX, seen.x), maxX = first ? seen.x : std::max(maxX, seen.x);
                minY = first ? seen.y : std::min(minY, seen.y), maxY = first ? seen.y : std::max(maxY, seen.y);
                first = false;
            }
            placements_[v].centreX = (minX + maxX) / 2;
            placements_[v].centreY = (minY + maxY) / 2;
            width = std::max(width, maxX - minX);
            height = std::max(height, maxY - minY);
        }
        // The tighter direction wins. For an outline 100 wide and 200 high, 292 / 100 = 2.92 and
        // 268 / 200 = 1.34, so the scale is 1.34. A zero extent sets no limit, which HUGE_VAL
        // stands for in the width's case; with both zero the scale stays 1.
        double scale = 1;
        if (width > 0) scale = (kPanel - 2 * kMargin) / width;
        if (height > 0) scale = std::min(width > 0 ? scale : HUGE_VAL, (kPanel - kTitle - 2 * kMargin) / height);
        for (Placement& placement : placements_) placement.scale = scale;
    }

    void drawPanel(std::size_t v) {
        const View& view = kViews[v];
        const Placement& place = placements_[v];
        // Two panels to a row.
        const std::size_t column = v % 2, row = v / 2;
        // Panels 0 and 1 start at x = 16 and 352 with y = 52; panels 2 and 3 use the same columns
        // at y = 388.
        const double left = kGap + static_cast<double>(column) * (kPanel + kGap);
        const double top = kCaption + kGap + static_cast<double>(row) * (kPanel + kGap);
        out_ += "<g id=\"" + std::string(view.id) + "\" transform=\"translate(" + number(left) + "," + number(top) + ")\">\n";
        out_ += "<rect width=\"" + number(kPanel) + "\" height=\"" + number(kPanel) +
                "\" fill=\"#ffffff\" stroke=\"#b0b0b0\"/>\n";
        out_ += "<text x=\"8\" y=\"18\" fill=\"#505050\">" + std::string(view.title) + "</text>\n";
        // This inner group gives its surfaces a thin dark outline by default; dots and lines
        // override it.
        out_ += "<g stroke=\"#303030\" stroke-width=\"0.6\" stroke-linejoin=\"round\">\n";

        std::vector<double> depth(object_.surfaces.size(), 0);
        for (std::size_t s = 0; s < rings_.size(); ++s) {
            // The closing repeat is not in rings_, so the first point isn't weighted twice: depths
            // 2, 4 and 9 give a mean of 5. Each ring has at least one point, which the division
            // relies on.
            for (const Point& point : rings_[s]) depth[s] += see(view, point).depth;
            depth[s] /= static_cast<double>(rings_[s].size());
        }
        std::vector<std::size_t> order(object_.surfaces.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Greater depth is painted first. The stable sort keeps surfaces of equal depth in the
        // object's order, so the same input gives the same picture.
        std::stable_sort(order.begin(), order.end(), [&depth](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
        for (const std::size_t s : order) drawSurface(s, view, place);
        out_ += "</g>\n</g>\n";
    }

    void drawSurface(std::size_t s, const View& view, const Placement& place) {
        const Surface& surface = object_.surfaces[s];
        const std::vector<Point>& ring = rings_[s];
        // kShaded must be tested before materials_ is indexed. The brightness depends on the view,
        // so a shaded surface's colour is worked out anew for each panel.
        const std::string colour = hexColour(materialOf_[s] == kShaded
                                                 ? scaled(kShadedColour, brightness(normals_[s], view))
                                                 : materials_[materialOf_[s]].colour);
        const Seen first = see(view, ring[0]);
        if (surface.kind == SurfaceKind::mapped) {
            // The 3.5 is half the side, which centres the square on its point; its size does not
            // follow the object's scale.
            out_ += "<rect x=\"" + number(place.x(first) - 3.5) + "\" y=\"" + number(place.y(first) - 3.5) +
                    "\" width=\"7\" height=\"7\" fill=\"" + colour + "\"/>\n";
        } else if (edgeCount(surface) == 1) {
            out_ += "<circle cx=\"" + number(place.x(first)) + "\" cy=\"" + number(place.y(first)) +
                    "\" r=\"2.5\" fill=\"" + colour + "\" stroke=\"none\"/>\n";
        } else if (edgeCount(surface) == 2) {
            // A two-edge ring such as 4,7,4 runs out and back, so one line between its two points
            // covers both edges.
            const Seen second = see(view, ring[1]);
            out_ += "<line x1=\"" + number(place.x(first)) + "\" y1=\"" + number(place.y(first)) + "\" x2=\"" +
                    number(place.x(second)) + "\" y2=\"" + number(place.y(second)) + "\" stroke=\"" + colour +
                    "\" stroke-width=\"1.5\"/>\n";
        } else {
            out_ += "<polygon points=\"";
            // SVG closes a polygon by itself, so the ring is written without its repeated first
            // point.
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Seen seen = see(view, ring[i]);
                if (i > 0) out_ += ' ';
                appendNumber(out_, place.x(seen));
                out_ += ',';
                appendNumber(out_, place.y(seen));
            }
            out_ += "\" fill=\"" + colour + "\"/>\n";
        }
    }

    // Skips the heading when there are no rows, the same condition under which draw reserves no
    // height for it.
    void drawLegend(double top) {
        if (materials_.empty() && shadedSurfaces_ == 0) return;
        out_ += "<g id=\"legend\" transform=\"translate(" + number(kGap) + "," + number(top) + ")\">\n";
        out_ += "<text x=\"0\" y=\"13\" font-weight=\"bold\">Materials</text>\n";
        double y = 22;
        // Expects text already escaped for XML, and moves y down by one row after each call: rows
        // start at 22, 40, 58.
        const auto row = [this, &y](const Colour& colour, const std::string& text) {
            out_ += "<rect x=\"0\" y=\"" + number(y + 2) + "\" width=\"12\" height=\"12\" fill=\"" + hexColour(colour) +
                    "\" stroke=\"#303030\" stroke-width=\"0.6\"/>\n";
            out_ += "<text x=\"20\" y=\"" + number(y + 13) + "\">" + text + "</text>\n";
            y += kLegendRow;
        };
        if (shadedSurfaces_ > 0) {
            row(kShadedColour, "SHADE and GLOW materials, lit from above, front and right (" +
                                   plural(shadedSurfaces_, "surface") + ")");
        }
        for (const Material& material : materials_) {
            std::string text;
            appendXmlText(text, material.label);
            row(material.colour, text + " (" + plural(material.surfaces, "surface") + ")");
        }
        out_ += "</g>\n";
    }

    const ObjectFile& object_;
    std::vector<std::vector<Point>> rings_;
    std::vector<std::optional<Vector>> normals_;
    // Surfaces hold an index rather than a pointer because materials_ may move its elements as it
    // grows.
    std::vector<std::size_t> materialOf_;  // index into materials_, or kShaded
    std::vector<Material> materials_;
    std::map<std::string, std::size_t> materialByLabel_;
    std::size_t shadedSurfaces_ = 0;
    Placement placements_[kViews.size()];
    std::string out_;
};

}  // namespace

std::string drawPicture(const ObjectFile& object) { return Picture(object).draw(); }

}  // namespace facetor::viewer
