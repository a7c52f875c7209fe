#pragma once
// Where a canvas layer's strips are cut. A picture's cost is seldom even across it (the radial
// effect's spokes and their shadows crowd its middle), and the frame waits for its slowest strip; so
// each replay moves the cuts towards equal shares of what the strips cost on the one before, taking
// the cost as even within each strip. Half the way at a time, so that a noisy measure does not make
// the cuts swing.
// Plain functions, any thread.

#include <vector>

namespace framework::ui::canvas {

// count strips of nearly equal width over length pixels: count + 1 cuts from 0 to length.
std::vector<int> even_cuts(int length, int count);

// The next cuts, from the last cuts and each strip's cost on them; every strip keeps at least
// min_width pixels (when length allows). Costs that are not all finite and positive in sum leave the
// cuts as they were.
std::vector<int> balanced_cuts(const std::vector<int>& cuts, const std::vector<double>& costs, int min_width);

}  // namespace framework::ui::canvas
