#pragma once
// The per-track equalizer map: with the equalizer's auto switch on, the curve the user set while a track
// played comes back whenever that track starts again. The map has no store: each use loads it from storage
// afresh, changes it and saves it whole. Stored as {"<track id>":[preamp,[ten bands]],...}; a track id
// given twice in the text keeps its later curve. Only finite curves are ever stored.
// The codec is any thread; load_track_eqs and save_track_eqs use storage, so they run on the engine thread.

#include "framework/json/json.h"
#include "persist/persist.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex {

inline constexpr std::size_t EQ_BAND_COUNT = 10;

// One remembered curve: the equalizer's preamp and its ten band gains, in dB, lowest band first.
struct EqCurve {
    float preamp = 0.0f;
    std::array<float, EQ_BAND_COUNT> bands{};

    bool operator==(const EqCurve&) const = default;
};

// Track id (compared byte for byte) to its curve.
using TrackEqs = std::map<std::string, EqCurve, std::less<>>;

// [preamp, [ten bands]]: exactly two elements, numbers only.
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, EqCurve& out);
void write_value(framework::json::Writer& writer, const EqCurve& curve);

}  // namespace tolvex

namespace tolvex::persist {

inline constexpr std::string_view TRACK_EQS_KEY = "tolvex.eq.tracks";

// The map's text lets a later member replace an earlier one of the same track id.
template <>
struct StoredForm<TrackEqs> {
    static framework::json::ParseOptions parse_options() {
        framework::json::ParseOptions options;
        options.reject_duplicates = false;
        return options;
    }
    // The map is read and written whole at every store: both go straight between the text and the map.
    static std::optional<TrackEqs> read_direct(std::string_view text);
    static std::optional<std::string> write_direct(const TrackEqs& eqs);
};

// The stored map, or nothing when none is stored or the text is unreadable (with the layer's warning).
[[nodiscard]] std::optional<TrackEqs> load_track_eqs();

// Puts `curve` under `track_id`, replacing an earlier curve of that id. A curve holding a value that is not
// finite is refused (false) and the earlier curve stays, since such a curve has no stored form.
bool insert_track_eq(TrackEqs& eqs, std::string_view track_id, const EqCurve& curve);

void save_track_eqs(const TrackEqs& eqs);

}  // namespace tolvex::persist
