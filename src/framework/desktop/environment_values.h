#pragma once
// EnvironmentValues: what the desktop tells the program about its surroundings: the interface
// locale, the appearance (light or dark), whether the user asked for reduced motion, the kind of
// platform and the safe-area insets (always 0 on a desktop).
// Plain values; any thread.

#include <optional>
#include <string>

namespace framework::desktop {

enum class Appearance { Light, Dark };

enum class PlatformKind { Desktop, Mobile };

struct SafeAreaInsets {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;

    bool operator==(const SafeAreaInsets&) const = default;
};

struct EnvironmentValues {
    std::optional<std::string> locale;  // a language tag such as "pt-BR"; none when unset or "C"
    Appearance appearance = Appearance::Light;
    bool prefers_reduced_motion = false;
    PlatformKind platform_kind = PlatformKind::Desktop;
    SafeAreaInsets safe_area;

    bool operator==(const EnvironmentValues&) const = default;
};

}  // namespace framework::desktop
