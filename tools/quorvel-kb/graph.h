#pragma once
// The composition of a loaded base as a picture: a Graphviz graph in the DOT language,
// and its rendering as SVG by Graphviz's own dot.

#include "check.h"

#include <string>
#include <vector>

namespace kbtool {

// The base in the store as a DOT graph, every fact a node that shows its Id:
// components as boxes, assemblies as ellipses, networks as double octagons; an edge
// from each derived fact to each constituent, labelled with its multiplicity above 1.
// Facts that no rule uses are dashed, networks that check finds can never be assembled
// red, Ids that no fact has dotted red, and an Id that facts share has a red note; a
// legend says so. With focus (positions in Facts), only those facts, what they are
// made of and what uses them.
std::string GraphDot(const std::vector<TProblem>& problems, const std::vector<int>& focus = {});

// Renders a DOT graph as SVG into svg by running dot from the search path, stopping it
// after the given seconds; false with error set, and svg empty, when dot is missing,
// fails or is stopped.
bool RenderSvg(const std::string& dot, double seconds, std::string& svg, std::string& error);

} // namespace kbtool
