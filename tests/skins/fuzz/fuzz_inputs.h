#pragma once
// Inputs for a fuzz entry run as a test: each sample as it is, cut at a few lengths, and copies with a
// few bytes changed at random (a fixed seed, so a failure repeats).
// Test thread only.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tolvex::testing {

inline std::vector<std::string> damaged_variants(const std::vector<std::string>& samples, int flips_per_sample) {
    std::vector<std::string> inputs = {"", std::string(1, '\0')};
    std::mt19937 random(23);
    for (const std::string& sample : samples) {
        inputs.push_back(sample);
        if (sample.empty())
            continue;
        for (std::size_t cut = 1; cut < sample.size(); cut += sample.size() / 8 + 1)
            inputs.push_back(sample.substr(0, cut));
        for (int i = 0; i < flips_per_sample; ++i) {
            std::string flipped = sample;
            for (int j = 0; j < 4; ++j)
                flipped[random() % flipped.size()] = char(random());
            inputs.push_back(std::move(flipped));
        }
    }
    return inputs;
}

inline int run_entry(int (*entry)(const std::uint8_t*, std::size_t), const std::string& input) {
    return entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace tolvex::testing
