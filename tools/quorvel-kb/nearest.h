#pragma once
// The networks nearest to a choice of components, worked out by the core for the
// explanation of a consultation too.

#include "inference/nearest.h"

namespace kbtool {

using inference::Nearest;
using inference::TNearness;

} // namespace kbtool
