#pragma once
// number_text: the shortest text that reads back as the same float ("0.5", "6.2831855", "-56"), so
// dumps of drawings are stable and exact.
// Pure function; any thread.

#include <charconv>
#include <string>

namespace framework::ui::canvas {

inline std::string number_text(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace framework::ui::canvas
