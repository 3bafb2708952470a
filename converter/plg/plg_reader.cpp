// The file is read as a sequence of tokens, line structure ignored: name
// words (first byte above '9'), the point count, the polygon count, three
// coordinates a point, then for each polygon its colour, its vertex count n
// and n vertex numbers. Points keep the file's axes: unlike a drawing, the
// second coordinate is the model's Y (negated unless -q).
#include "converter/plg/plg_reader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "converter/model/messages.h"
#include "runtime/text/decimal_number.h"
#include "runtime/text/text_search.h"
#include "runtime/fatal_error.h"
#include "runtime/object_format.h"

namespace facetor {

namespace {

// The vertex table is as long as the object format's point table.
constexpr std::uint32_t kVertexTableSize = kMaxPoints;
constexpr ByteSet kSeparators{[](unsigned char c) { return !isTokenCharacter(c); }};

[[noreturn]] void badFile() { throw FatalError(messages::kBadPlgFile); }

class PlgReader {
public:
    explicit PlgReader(Reading& reading) : reading_(reading), model_(reading.model), text_(reading.input) {}

    void read() {
        std::size_t position = skipToToken(text_, 0);
        while (text_.at(position) > '9') position = skipToken(text_, position);
        const std::uint32_t pointCount = parseInteger(text_, need(position));
        position = skipToken(text_, position);
        const std::uint32_t polygonCount = parseInteger(text_, need(position));
        cursor_ = skipToken(text_, position);

        if (pointCount > kVertexTableSize) badFile();
        pointCount_ = pointCount;
        for (std::uint32_t k = 0; k < pointCount; ++k) readPoint(k);
        for (std::uint32_t q = 0; q < polygonCount; ++q) readPolygon();
    }

private:
    // A token that the reader needs must be there.
    std::size_t need(std::size_t position) const {
        if (position >= text_.size()) badFile();
        return position;
    }

    // A coordinate by the 16.16 rule and, with -g, as the file means it:
    // the token read whole.
    void nextCoordinate(ExactPoint& point, std::size_t axis) {
        const std::size_t start = need(cursor_);
        point.fixed[axis] = parseFixed16(text_, start);
        point.wide[axis] = valueOfFixed(point.fixed[axis]);
        if (reading_.settings.groupPairs) {
            const std::size_t end = skipTo(text_, start, kSeparators);
            const std::string_view token = text_.slice(start, end);
            point.wide[axis] = decimalValue(token).value_or(point.wide[axis]);
            if (!std::isfinite(point.wide[axis])) {
                model_.warnings += "facetor: the coordinate '" + std::string(token) + "' on line " +
                                   std::to_string(lineOf(start)) + " is beyond the numbers facetor holds\n";
                badFile();
            }
        }
        cursor_ = skipToken(text_, cursor_);
    }

    std::size_t lineOf(std::size_t position) const {
        const std::string_view before = text_.slice(0, position);
        return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    }

    void readPoint(std::uint32_t number) {
        ExactPoint point;
        for (std::size_t axis = 0; axis < 3; ++axis) nextCoordinate(point, axis);
        vertexList_[number] = model_.addPoint(point);
    }

    std::uint32_t pointOf(std::uint32_t vertex) const {
        if (vertex >= pointCount_) badFile();
        return vertexList_[vertex];
    }

    void readPolygon() {
        const std::uint32_t layer = model_.findOrAddLayer(text_, need(cursor_));
        cursor_ = skipToken(text_, cursor_);
        const std::uint32_t declared = parseInteger(text_, need(cursor_));
        if (declared == 0) badFile();
        cursor_ = skipToken(text_, cursor_);
        const std::uint32_t first = parseInteger(text_, need(cursor_));
        polygon_.assign(1, pointOf(first));

        // Every polygon takes 2 + n tokens, also when it closes early on a
        // repeat of its first vertex number: the rest are passed over.
        bool closed = false;
        for (std::uint32_t k = 1; k < declared; ++k) {
            cursor_ = skipToken(text_, cursor_);
            need(cursor_);
            if (closed) continue;
            const std::uint32_t vertex = parseInteger(text_, cursor_);
            if (vertex == first) {
                closed = true;
                continue;
            }
            polygon_.push_back(pointOf(vertex));
        }
        cursor_ = skipToken(text_, cursor_);

        // A polygon of a layer that -l leaves out still counts against the
        // tables before it is taken back.
        reading_.addSurface(SurfaceRule::ring, layer, polygon_, declared > 2, reading_.skipsLayer(layer));
    }

    Reading& reading_;
    ExactModel& model_;
    const ScanText& text_;
    std::size_t cursor_ = 0;
    std::uint32_t pointCount_ = 0;
    std::vector<std::uint32_t> vertexList_ = std::vector<std::uint32_t>(kVertexTableSize);
    std::vector<std::uint32_t> polygon_;  // the corners of the polygon at hand
};

}  // namespace

void readPlgFile(Reading& reading) {
    reading.model.axes = PointAxes::plg;
    PlgReader(reading).read();
}

}  // namespace facetor
