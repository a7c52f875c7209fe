#pragma once
// The stored JSON form of Settings. The writer produces one compact object with all seventeen keys in field
// order (absent texts and palette as null, floats in their shortest form with whole numbers keeping ".0").
// The reader takes the keys in any order, skips unknown keys with any value, gives every missing key its
// default, also takes the array form of the record, Eq and WinampOptions, and refuses everything else:
// a wrong type, an unknown word, a band list not of ten, a key given twice. "orb" and "prism" are old words
// for the aurora effect. No partial results: a text that fails anywhere gives no record.
// Any thread: pure conversions.

#include "framework/json/json.h"
#include "settings/settings.h"

#include <expected>
#include <string>
#include <string_view>

namespace tolvex::settings {

inline constexpr std::string_view SETTINGS_KEY = "tolvex.settings";

[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Settings& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Eq& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, WinampOptions& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, PlayerMode& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Repeat& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, VisMode& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, VisualEffect& out);

void write_value(framework::json::Writer& writer, const Settings& settings);
void write_value(framework::json::Writer& writer, const Eq& eq);
void write_value(framework::json::Writer& writer, const WinampOptions& winamp);
void write_value(framework::json::Writer& writer, PlayerMode mode);
void write_value(framework::json::Writer& writer, Repeat repeat);
void write_value(framework::json::Writer& writer, VisMode vis);
// Always one of the nine words of the effects themselves, never an old word.
void write_value(framework::json::Writer& writer, VisualEffect effect);

// The whole text of a record, or the writer's error (a float that is not finite has no stored form).
[[nodiscard]] std::expected<std::string, framework::json::Error> settings_text(const Settings& settings);
[[nodiscard]] std::expected<Settings, framework::json::Error> parse_settings(std::string_view text);

}  // namespace tolvex::settings
