// A JSON reader of the least that the count needs: values as views of the
// file's text, nothing decoded but whole numbers. Hand-written, since the
// library's own JSON reader is no part of what it installs.
#include "converter/mesh/gltf_instances.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/text/little_endian.h"

namespace facetor::mesh {

namespace {

struct Json {
    enum class Kind { object, array, number, string, other };
    Kind kind = Kind::other;
    std::string_view text;  // a number's digits, a string's bytes between its quotes
    std::vector<std::string_view> keys;  // an object's, each of the value in `items` at its place
    std::vector<Json> items;             // an array's, or an object's values

    const Json* member(std::string_view name) const {
        if (kind != Kind::object) return nullptr;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] == name) return &items[k];
        }
        return nullptr;
    }
    // A whole number from 0 up; none for anything else.
    std::optional<std::uint64_t> index() const {
        if (kind != Kind::number || text.empty() || text.size() > 15) return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return value;
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // The value at the start of the text; none where it is no JSON (or
    // nests deeper than a glTF file has any reason to).
    std::optional<Json> read() {
        Json value;
        if (!readValue(value, 0)) return std::nullopt;
        return value;
    }

private:
    static constexpr unsigned kDeepest = 200;
    static constexpr std::uint64_t kMostValues = std::uint64_t{1} << 20;

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
    }
    bool take(char c) {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool readString(std::string_view& out) {
        if (!take('"')) return false;
        // The closing quote: the next one that an even run of backslashes
        // stands before (an embedded buffer's base64 is most of a file).
        const std::size_t start = at_;
        for (std::size_t quote = text_.find('"', at_); quote != std::string_view::npos; quote = text_.find('"', quote + 1)) {
            std::size_t backslashes = 0;
            while (quote - backslashes > start && text_[quote - backslashes - 1] == '\\') ++backslashes;
            if (backslashes % 2 != 0) continue;
            out = text_.substr(start, quote - start);
            at_ = quote + 1;
            return true;
        }
        return false;
    }
    bool readValue(Json& value, unsigned depth) {
        if (depth > kDeepest) return false;
        skipBlanks();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '"') {
            value.kind = Json::Kind::string;
            return readString(value.text);
        }
        if (c == '{') return readObject(value, depth);
        if (c == '[') return readArray(value, depth);
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' && text_[at_] != ' ' &&
               text_[at_] != '\t' && text_[at_] != '\n' && text_[at_] != '\r') {
            ++at_;
        }
        if (at_ == start) return false;
        value.text = text_.substr(start, at_ - start);
        value.kind = (c == '-' || (c >= '0' && c <= '9')) ? Json::Kind::number : Json::Kind::other;
        return true;
    }
    // Only the members the count asks for are kept; the others are read
    // over. So a file's other data (extras, extensions, embedded buffers)
    // costs nothing but the reading.
    static bool isKept(std::string_view key) {
        static constexpr std::string_view kKept[] = {"nodes",      "meshes",     "accessors", "scenes", "scene", "children",
                                                     "mesh",       "primitives", "attributes", "POSITION", "count"};
        return std::find(std::begin(kKept), std::end(kKept), key) != std::end(kKept);
    }
    bool readObject(Json& value, unsigned depth) {
        value.kind = Json::Kind::object;
        ++at_;
        if (take('}')) return true;
        do {
            std::string_view key;
            if (!readString(key) || !take(':')) return false;
            Json member;
            if (!readValue(member, depth + 1)) return false;
            if (!isKept(key)) continue;
            value.keys.push_back(key);
            value.items.push_back(std::move(member));
        } while (take(','));
        return take('}');
    }
    bool readArray(Json& value, unsigned depth) {
        value.kind = Json::Kind::array;
        ++at_;
        if (take(']')) return true;
        do {
            // More values than a scene of the caps' size has: not counted here.
            if (++kept_ > kMostValues) return false;
            value.items.emplace_back();
            if (!readValue(value.items.back(), depth + 1)) return false;
        } while (take(','));
        return take(']');
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::uint64_t kept_ = 0;  // array items
};

// The JSON of a .glb (its first chunk), else the whole text.
std::string_view jsonOf(std::string_view file) {
    if (file.size() < 20 || file.substr(0, 4) != "glTF") return file;
    const std::uint64_t length = littleEndian(reinterpret_cast<const unsigned char*>(file.data()) + 12, 4);
    if (file.substr(16, 4) != "JSON") return {};
    return file.substr(20, static_cast<std::size_t>(std::min<std::uint64_t>(length, file.size() - 20)));
}

struct Placed {
    std::uint64_t nodes = 0, vertices = 0;
};

// The scene's nodes and vertices as placed, each count held at its cap and
// a little over, so that no sum can overflow.
class Placement {
public:
    Placement(const Json& document, const PlacementCaps& caps) : caps_(caps) {
        nodes_ = document.member("nodes");
        meshes_ = document.member("meshes");
        accessors_ = document.member("accessors");
        const std::size_t count = nodes_ != nullptr && nodes_->kind == Json::Kind::array ? nodes_->items.size() : 0;
        done_.resize(count);
        inPath_.resize(count, false);
    }

    // The node's place and its descendants'; none where a node is its own
    // descendant or names a node that is not there. Walked with a stack of
    // its own: a file's chain of nodes may be as deep as it has nodes.
    std::optional<Placed> of(std::uint64_t root) {
        if (root >= done_.size()) return std::nullopt;
        if (done_[static_cast<std::size_t>(root)]) return done_[static_cast<std::size_t>(root)];
        struct Walk {
            std::size_t node;
            std::size_t nextChild = 0;
            Placed placed;
        };
        std::vector<Walk> path;
        const auto enter = [&](std::size_t node) {
            if (inPath_[node]) return false;
            inPath_[node] = true;
            Placed placed{1, 0};
            if (const Json* mesh = nodes_->items[node].member("mesh")) {
                if (const auto index = mesh->index()) placed.vertices = verticesOf(*index);
            }
            path.push_back({node, 0, placed});
            return true;
        };
        enter(static_cast<std::size_t>(root));
        while (!path.empty()) {
            Walk& at = path.back();
            const Json* children = nodes_->items[at.node].member("children");
            if (children != nullptr && children->kind == Json::Kind::array && at.nextChild < children->items.size()) {
                const auto index = children->items[at.nextChild++].index();
                if (!index) continue;
                if (*index >= done_.size()) return std::nullopt;
                const auto child = static_cast<std::size_t>(*index);
                if (done_[child]) {
                    add(at.placed, *done_[child]);
                } else if (!enter(child)) {
                    return std::nullopt;
                }
                continue;
            }
            const Walk finished = at;
            path.pop_back();
            inPath_[finished.node] = false;
            done_[finished.node] = finished.placed;
            if (!path.empty()) add(path.back().placed, finished.placed);
        }
        return done_[static_cast<std::size_t>(root)];
    }

    void add(Placed& to, const Placed& more) const {
        to.nodes = std::min(to.nodes + more.nodes, caps_.nodes + 1);
        to.vertices = std::min(to.vertices + more.vertices, caps_.vertices + 1);
    }

private:
    std::uint64_t verticesOf(std::uint64_t mesh) const {
        if (meshes_ == nullptr || meshes_->kind != Json::Kind::array || mesh >= meshes_->items.size()) return 0;
        const Json* primitives = meshes_->items[static_cast<std::size_t>(mesh)].member("primitives");
        if (primitives == nullptr || primitives->kind != Json::Kind::array) return 0;
        std::uint64_t vertices = 0;
        for (const Json& primitive : primitives->items) {
            const Json* attributes = primitive.member("attributes");
            const Json* position = attributes != nullptr ? attributes->member("POSITION") : nullptr;
            const auto accessor = position != nullptr ? position->index() : std::nullopt;
            if (!accessor || accessors_ == nullptr || accessors_->kind != Json::Kind::array ||
                *accessor >= accessors_->items.size()) {
                continue;
            }
            const Json* count = accessors_->items[static_cast<std::size_t>(*accessor)].member("count");
            if (const auto n = count != nullptr ? count->index() : std::nullopt) vertices = std::min(vertices + *n, caps_.vertices + 1);
        }
        return vertices;
    }

    PlacementCaps caps_;
    const Json* nodes_ = nullptr;
    const Json* meshes_ = nullptr;
    const Json* accessors_ = nullptr;
    std::vector<std::optional<Placed>> done_;  // each node's, once walked
    std::vector<bool> inPath_;                 // the nodes the walk is inside
};

}  // namespace

std::optional<std::string> placementFault(std::string_view file, const PlacementCaps& caps) {
    const std::string_view json = jsonOf(file);
    if (json.empty() || json.find("\"nodes\"") == std::string_view::npos) return std::nullopt;
    const std::optional<Json> document = JsonReader(json).read();
    if (!document || document->kind != Json::Kind::object) return std::nullopt;
    // The scene the library reads: the one "scene" names, else the first.
    std::uint64_t sceneIndex = 0;
    if (const Json* scene = document->member("scene")) sceneIndex = scene->index().value_or(0);
    const Json* scenes = document->member("scenes");
    if (scenes == nullptr || scenes->kind != Json::Kind::array || sceneIndex >= scenes->items.size()) return std::nullopt;
    const Json* roots = scenes->items[static_cast<std::size_t>(sceneIndex)].member("nodes");
    if (roots == nullptr || roots->kind != Json::Kind::array) return std::nullopt;
    Placement placement(*document, caps);
    Placed scene;
    for (const Json& root : roots->items) {
        const auto index = root.index();
        if (!index) continue;
        const auto placed = placement.of(*index);
        if (!placed) return std::nullopt;
        placement.add(scene, *placed);
    }
    if (scene.nodes > caps.nodes) {
        return "the scene's nodes, each placed as often as its parents name it, come to more than " +
               std::to_string(caps.nodes) + " nodes";
    }
    if (scene.vertices > caps.vertices) {
        return "the scene's meshes, each placed as often as its nodes are, come to more than " +
               std::to_string(caps.vertices) + " vertices";
    }
    return std::nullopt;
}

}  // namespace facetor::mesh
