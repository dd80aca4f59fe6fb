#pragma once
// The composition of a loaded base as a picture: a Graphviz graph in the DOT language,
// and its rendering as SVG by Graphviz's own dot.

#include "check.h"

#include <string>
#include <vector>

namespace kbtool {

// The base in the store as a DOT graph: components as boxes, assemblies as ellipses,
// networks as double octagons; an edge from each derived fact to each constituent,
// labelled with its multiplicity above 1. Facts that no rule uses are dashed, networks
// that check finds can never be assembled red, and Ids that no fact has dotted red.
std::string GraphDot(const std::vector<TProblem>& problems);

// Renders a DOT graph as SVG onto standard output by running dot from the search path;
// false with error set when dot is missing or fails.
bool RenderSvg(const std::string& dot, std::string& error);

} // namespace kbtool
