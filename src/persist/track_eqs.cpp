/*
 * Connects the equalizer map to the storage layer. Whole-map text goes through the direct reader
 * and writer, while read_value and write_value handle one curve as a JSON value. A change is a
 * load, an insert_track_eq and a save of the whole map.
 */
#include "persist/track_eqs.h"

#include "persist/track_eqs_text.h"

#include <cmath>
#include <utility>

namespace tolvex {

namespace json = framework::json;

json::Result read_value(const json::Value& value, EqCurve& out) {
    // Read into a local first, so a malformed curve leaves `out` as it was.
    std::pair<float, std::array<float, EQ_BAND_COUNT>> parts;
    using json::read_value;
    auto result = read_value(value, parts);
    if (!result)
        return result;
    out = EqCurve{parts.first, parts.second};
    return {};
}

void write_value(json::Writer& writer, const EqCurve& curve) {
    writer.begin_array().f32(curve.preamp).value(curve.bands).end_array();
}

}  // namespace tolvex

namespace tolvex::persist {

std::optional<TrackEqs> StoredForm<TrackEqs>::read_direct(std::string_view text) {
    return read_track_eqs_direct(text);
}

std::optional<std::string> StoredForm<TrackEqs>::write_direct(const TrackEqs& eqs) {
    return track_eqs_text(eqs);
}

std::optional<TrackEqs> load_track_eqs() {
    return record_or_nothing(persist_load<TrackEqs>(TRACK_EQS_KEY));
}

bool insert_track_eq(TrackEqs& eqs, std::string_view track_id, const EqCurve& curve) {
    // All values are checked before the map is touched: a NaN in the last band still leaves the
    // earlier curve.
    if (!std::isfinite(curve.preamp))
        return false;
    for (float band : curve.bands)
        if (!std::isfinite(band))
            return false;
    eqs.insert_or_assign(std::string(track_id), curve);
    return true;
}

void save_track_eqs(const TrackEqs& eqs) {
    persist_save(TRACK_EQS_KEY, eqs);
}

}  // namespace tolvex::persist
