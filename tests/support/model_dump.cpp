#include "tests/support/model_dump.h"

#include <sstream>

namespace facetor::testing {

std::string dumpModel(const ModelStore& model) {
    std::ostringstream out;
    for (std::uint32_t n = 1; n <= model.pointCount(); ++n) {
        const Point& p = model.points[n];
        out << 'p' << n << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    for (std::uint32_t s = 0; s < model.surfaceCount; ++s) {
        const auto found = model.findSurfaceFrom(s);
        if (!found || found->number != s) {
            out << 's' << s << " missing\n";
            continue;
        }
        const std::uint32_t first = found->firstEdge;
        const Edge& head = model.edges[first];
        out << 's' << s << " L" << head.layer << ' ';
        std::uint32_t e = first;
        std::size_t steps = 0;
        do {
            const Edge& edge = model.edges[e];
            if (steps > 0) out << '>';
            out << edge.from;
            const Edge& next = model.edges[edge.next];
            if (edge.to != next.from || edge.surface != s || !(edge.plane == head.plane) || edge.layer != head.layer) {
                out << "(broken)";
            }
            e = edge.next;
        } while (e != first && ++steps < model.edges.size());
        const Plane& p = head.plane;
        out << " n" << p.normalX << ',' << p.normalY << ',' << p.normalZ << " d" << p.constant << '\n';
    }
    return out.str();
}

}  // namespace facetor::testing
