// Statements are read in the order the format fixes: the header label line,
// the offset line, the object line with the counts, the reserved words, the
// points and the surface records. Labels stand at the start of a line;
// directives and operands are separated by blanks. Directive words and the
// fixed operand texts are compared in either case, as the assembler does.
#include "viewer/object_file.h"

#include <optional>
#include <variant>

#include "runtime/text/plain_text.h"
#include "viewer/number_fields.h"
#include "viewer/surface_record.h"

namespace facetor::viewer {

namespace {

// Blanks reduced to single spaces, for comparing fixed operand texts.
std::string collapsed(std::string_view text) {
    std::string out;
    for (const char c : trimBlanks(text)) {
        if (!isBlank(c)) out += c;
        else if (out.back() != ' ') out += ' ';
    }
    return out;
}

struct Statement {
    std::size_t line = 0;
    std::string_view label;      // empty when the line starts with a blank
    std::string_view directive;  // "dd" or "dw" in a valid file
    std::string_view operands;   // the rest, without surrounding blanks
};

// The lines of a text, each without its line end and comment, skipping
// those that hold nothing else.
class StatementReader {
public:
    explicit StatementReader(std::string_view text) : text_(text) {}

    std::optional<Statement> next() {
        while (position_ < text_.size()) {
            const std::size_t lineEnd = std::min(text_.find('\n', position_), text_.size());
            std::string_view line = text_.substr(position_, lineEnd - position_);
            position_ = lineEnd + 1;
            ++line_;
            if (const std::size_t comment = line.find(';'); comment != std::string_view::npos) {
                line = line.substr(0, comment);
            }
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (trimBlanks(line).empty()) continue;
            return split(line);
        }
        return std::nullopt;
    }

    // The line a message about the end of the text names: the last one.
    std::size_t lastLine() const { return line_ == 0 ? 1 : line_; }

private:
    // The directive is the first blank-separated word that is one; what
    // stands before it is the label (an object name may hold blanks).
    Statement split(std::string_view line) const {
        Statement statement;
        statement.line = line_;
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && isBlank(line[at])) ++at;
            std::size_t end = at;
            while (end < line.size() && !isBlank(line[end])) ++end;
            const std::string_view word = line.substr(at, end - at);
            if (sameFolded(word, "dd") || sameFolded(word, "dw")) {
                statement.label = trimBlanks(line.substr(0, at));
                statement.directive = word;
                statement.operands = trimBlanks(line.substr(end));
                return statement;
            }
            at = end;
        }
        statement.label = trimBlanks(line);
        return statement;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t line_ = 0;
};

// The converter writes at most kMaxEdges edges in all, so a record runs to
// a few tens of kilobytes; reading one takes memory in proportion.
constexpr std::size_t kMaxRecord = std::size_t{1} << 20;

class ObjectFileReader {
public:
    explicit ObjectFileReader(std::string_view text) : statements_(text) {}

    ObjectFile read() {
        readHeader();
        readPoints();
        readSurfaces();
        if (const auto extra = statements_.next()) {
            throw ObjectFileError(extra->line, "text after the last surface record");
        }
        return std::move(object_);
    }

private:
    Statement expect(const std::string& what) {
        auto statement = statements_.next();
        if (!statement) throw ObjectFileError(statements_.lastLine(), "the file ends before " + what);
        return *statement;
    }

    static bool labelled(const Statement& s) { return !s.label.empty(); }

    void readHeader() {
        const std::string header = "the header \"h<name> dd -1\"";
        const Statement first = expect(header);
        if (!labelled(first) || first.label[0] != 'h' || !sameFolded(first.directive, "dd") ||
            first.operands != "-1") {
            throw ObjectFileError(first.line, "expected " + header);
        }
        object_.name = std::string(first.label.substr(1));

        const std::string offsetLine = "\"dd offset o" + object_.name + " - offset $ - 4\"";
        const Statement second = expect(offsetLine);
        if (labelled(second) || !sameFolded(second.directive, "dd") ||
            !sameFolded(collapsed(second.operands), collapsed("offset o" + object_.name + " - offset $ - 4"))) {
            throw ObjectFileError(second.line, "expected " + offsetLine);
        }

        const std::string objectLine = "the object line \"o" + object_.name + " dw <points>,<surfaces>\"";
        const Statement third = expect(objectLine);
        if (!labelled(third) || third.label[0] != 'o' || !sameFolded(third.directive, "dw")) {
            throw ObjectFileError(third.line, "expected " + objectLine);
        }
        if (third.label.substr(1) != object_.name) {
            throw ObjectFileError(third.line, "the object label \"" + std::string(third.label) +
                                                  "\" does not match the header label \"h" + object_.name + "\"");
        }
        const std::size_t comma = third.operands.find(',');
        const auto points = readCountForm(trimBlanks(third.operands.substr(0, comma)));
        const auto surfaces = comma == std::string_view::npos
                                  ? std::nullopt
                                  : readCountForm(trimBlanks(third.operands.substr(comma + 1)));
        if (!points || !surfaces) throw ObjectFileError(third.line, "expected " + objectLine);
        pointCount_ = *points;
        surfaceCount_ = *surfaces;

        const std::string reserved = "\"dw 25 dup (0)\"";
        const Statement fourth = expect(reserved);
        if (labelled(fourth) || !sameFolded(fourth.directive, "dw") ||
            !sameFolded(collapsed(fourth.operands), "25 dup (0)")) {
            throw ObjectFileError(fourth.line, "expected " + reserved);
        }
    }

    void readPoints() {
        for (std::size_t n = 1; n <= pointCount_; ++n) {
            const std::string what = "point " + std::to_string(n) + " of " + std::to_string(pointCount_);
            const Statement statement = expect(what);
            const auto point = labelled(statement) || !sameFolded(statement.directive, "dw")
                                   ? std::nullopt
                                   : readPoint(statement.operands);
            if (!point) throw ObjectFileError(statement.line, "expected " + what + " as \"dw x,y,z\"");
            object_.points.push_back(*point);
        }
    }

    static std::optional<Point> readPoint(std::string_view operands) {
        std::int32_t coordinates[3];
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const std::size_t comma = axis < 2 ? operands.find(',') : operands.size();
            if (comma == std::string_view::npos) return std::nullopt;
            const auto value = readNormalForm(trimBlanks(operands.substr(0, comma)));
            if (!value) return std::nullopt;
            coordinates[axis] = *value;
            operands = axis < 2 ? operands.substr(comma + 1) : std::string_view();
        }
        return Point{coordinates[0], coordinates[1], coordinates[2]};
    }

    void readSurfaces() {
        for (std::size_t s = 1; s <= surfaceCount_; ++s) {
            const std::string what = "surface record " + std::to_string(s) + " of " + std::to_string(surfaceCount_);
            const Statement statement = expect(what);
            if (labelled(statement) || !sameFolded(statement.directive, "dw") || statement.operands.empty()) {
                throw ObjectFileError(statement.line, "expected " + what + " as \"dw <material>,<points>\"");
            }
            if (statement.operands.size() > kMaxRecord) {
                throw ObjectFileError(statement.line, "surface record " + std::to_string(s) + " is longer than 1 MiB");
            }
            auto reading = readSurfaceRecord(statement.operands, pointCount_);
            if (const auto* fault = std::get_if<RecordFault>(&reading)) {
                if (fault->missingPoint != 0) {
                    throw ObjectFileError(statement.line, "surface record " + std::to_string(s) + " names point " +
                                                              std::to_string(fault->missingPoint) +
                                                              ", but the object has " + std::to_string(pointCount_) +
                                                              " points");
                }
                throw ObjectFileError(statement.line, "surface record " + std::to_string(s) +
                                                          " holds no closed ring of point numbers after its material");
            }
            object_.surfaces.push_back(std::move(std::get<Surface>(reading)));
        }
    }

    StatementReader statements_;
    ObjectFile object_;
    std::size_t pointCount_ = 0;
    std::size_t surfaceCount_ = 0;
};

}  // namespace

ObjectFile readObjectFile(std::string_view text) { return ObjectFileReader(text).read(); }

}  // namespace facetor::viewer
