#pragma once
// RandomTreeGenerator: random layout trees (JSON with CSS property names, as tolvex-layout reads them) for the
// differential test against Chromium. Its own seeded generator makes a seed the same trees on every machine
// and standard library; the proportions of the properties follow what interface pages use. Test thread only.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace tolvex::testing {

// SplitMix64: tiny, fast and fully specified, so a seed names the same trees everywhere.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next();
    // A whole number in [low, high].
    int between(int low, int high);
    // True with the given probability (0 to 1).
    bool chance(double probability);
    double unit();  // [0, 1)

private:
    std::uint64_t m_state;
};

// One generated case: the tree and the viewport it is laid out in (the root's own width and height).
struct GeneratedTree {
    std::uint64_t seed = 0;
    int viewport_width = 0;
    int viewport_height = 0;
    nlohmann::json tree;
};

class RandomTreeGenerator {
public:
    // Trees never hold more elements than this: enough for every interaction, small enough to read.
    static constexpr int MAX_ELEMENTS = 24;
    static constexpr int MAX_DEPTH = 5;

    // The tree of one seed; consecutive seeds give unrelated trees.
    static GeneratedTree generate(std::uint64_t seed);
};

// The viewport option tolvex-layout takes for a tree ("320x480").
std::string viewport_argument(const GeneratedTree& tree);

}  // namespace tolvex::testing
