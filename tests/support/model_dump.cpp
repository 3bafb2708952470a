/*
 * Turns a model into text that tests can compare, and runs the reading step in-process. The dump
 * looks up each surface by number with a scan over all edges, then follows the next links around
 * its ring. Gaps in the numbering and broken rings appear as words in the text, so a comparison
 * shows them.
 */
#include "tests/support/model_dump.h"

#include "converter/grid/read_onto_grid.h"
#include "runtime/fatal_error.h"

#include <sstream>

namespace facetor::testing {

std::optional<SurfaceRef> findSurfaceFrom(const ModelStore& model, std::uint32_t bound) {
    std::optional<SurfaceRef> best;
    // Downwards, equal numbers replacing the best: the edge kept is the
    // lowest-indexed one that carries the best number.
    for (std::uint32_t e = model.edgeCount(); e-- > 0;) {
        // With edges numbered 2, 0, 2 and bound 1, index 2 is taken first and index 0 then
        // replaces it, giving number 2, edge 0.
        const std::uint32_t number = model.edges[e].surface;
        if (number >= bound && (!best || number <= best->number)) best = SurfaceRef{number, e};
    }
    return best;
}

void replaceSurfaceNumber(ModelStore& model, std::uint32_t oldNumber, std::uint32_t newNumber) {
    for (Edge& edge : model.edges) {
        if (edge.surface == oldNumber) edge.surface = newNumber;
    }
}

std::string dumpModel(const ModelStore& model) {
    std::ostringstream out;
    // Points count from 1, so index 0 is not printed.
    for (std::uint32_t n = 1; n <= model.pointCount(); ++n) {
        const Point& p = model.points[n];
        out << 'p' << n << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    for (std::uint32_t s = 0; s < model.surfaceCount; ++s) {
        const auto found = findSurfaceFrom(model, s);
        // An unused number makes the search return the next higher one: with surfaces 0 and 2
        // only, s = 1 finds 2 and is reported missing.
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
            // The last edge is compared with the first one too, so this also checks that the ring
            // closes.
            if (edge.to != next.from || edge.surface != s || !(edge.plane == head.plane) || edge.layer != head.layer) {
                out << "(broken)";
            }
            e = edge.next;
        } while (e != first && ++steps < model.edges.size());
        // The step limit ends the walk when the links circle without coming back to the first
        // edge.
        const Plane& p = head.plane;
        out << " n" << p.normalX << ',' << p.normalY << ',' << p.normalZ << " d" << p.constant << '\n';
    }
    return out.str();
}

void readAndRound(Conversion& conversion, const std::function<void(Reading&)>& reader) {
    Console& console = conversion.console;
    GridSteps steps;
    steps.read = reader;
    steps.onLayer = [&console](std::string_view name) {
        console.print(name);
        console.print("\r\n");
    };
    const GridOutcome grid = readOntoGrid(conversion, steps);
    // Warnings go out before the throw, so a failed run still shows them.
    console.warn(grid.warnings);
    if (grid.error) throw FatalError(*grid.error);
}

}  // namespace facetor::testing
