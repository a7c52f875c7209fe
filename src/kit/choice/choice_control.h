#pragma once
// The program's segmented choice: two to four options side by side in a rounded track, all equally wide,
// with a raised marker that slides under the current one. The control keeps no choice of its own: it
// reads the current value through `current` and calls `choose` with an option's value on a press (also
// for the option already chosen); marker and colours follow when the value changes. Below a 640 px
// window the track takes the full width and options may shrink below their content.
// Engine thread only; what it makes belongs to the owner current while it is built.

#include "framework/ui/element/element.h"
#include "kit/choice/choice_track.h"
#include "kit/controls/icon_set.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::kit {

inline constexpr float CHOICE_OPTION_HEIGHT_PX = 28.0f;
inline constexpr float CHOICE_NARROW_BELOW_PX = 640.0f;
inline constexpr const char* CHOICE_OPTION_CLASS = "choice-option";

struct ChoiceOption {
    std::function<std::string()> label;  // read in a reactive binding: a translated label follows the language
    std::optional<Icon> icon;
    std::uint32_t value = 0;
};

// An option whose value is a one-byte enumeration or a number.
template <class V>
ChoiceOption choice_option(std::function<std::string()> label, std::optional<Icon> icon, V value) {
    return ChoiceOption{std::move(label), icon, static_cast<std::uint32_t>(value)};
}

// The track with its marker and one button per option. `current` is read reactively.
[[nodiscard]] framework::ui::Element choice_control(std::vector<ChoiceOption> options,
                                                    std::function<std::uint32_t()> current,
                                                    std::function<void(std::uint32_t)> choose);

// Where the marker stands for a value: the first option carrying it (the first option when none does),
// times the track's inner width over the option count.
[[nodiscard]] float choice_marker_offset(const std::vector<std::uint32_t>& values, std::uint32_t current,
                                         float inner_width);

}  // namespace tolvex::kit
