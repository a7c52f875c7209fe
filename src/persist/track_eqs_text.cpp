#include "persist/track_eqs_text.h"

#include "framework/json/number_text.h"
#include "framework/json/pull_reader.h"
#include "framework/json/string_text.h"

#include <cmath>

namespace tolvex::persist {

namespace {

namespace json = framework::json;

// The smallest double that rounds to infinity as a float; such a number is refused, as the general reader
// refuses it.
constexpr double FLOAT_OVERFLOW = 0x1.ffffffp127;

// Bytes a curve usually takes in the text besides its id, to size the output once.
constexpr std::size_t CURVE_TEXT_BYTES = 72;

bool read_f32(json::PullReader& reader, float& out) {
    double wide = 0;
    if (!reader.read_f64(wide) || std::fabs(wide) >= FLOAT_OVERFLOW)
        return false;
    out = static_cast<float>(wide);
    return true;
}

// [preamp, [ten bands]]
bool read_curve(json::PullReader& reader, EqCurve& curve) {
    if (!reader.take('[') || !read_f32(reader, curve.preamp) || !reader.take(',') || !reader.take('['))
        return false;
    for (std::size_t band = 0; band < EQ_BAND_COUNT; ++band) {
        if (band > 0 && !reader.take(','))
            return false;
        if (!read_f32(reader, curve.bands[band]))
            return false;
    }
    return reader.take(']') && reader.take(']');
}

}  // namespace

std::optional<TrackEqs> read_track_eqs_direct(std::string_view text) {
    json::PullReader reader(text);
    TrackEqs eqs;
    const bool read = json::read_object(reader, [&](std::string id) {
        EqCurve curve;
        if (!read_curve(reader, curve))
            return false;
        // The program writes ids in order, so the end is the usual place; a later copy replaces an earlier.
        eqs.insert_or_assign(eqs.end(), std::move(id), curve);
        return true;
    });
    if (!read || !reader.at_end())
        return std::nullopt;
    return eqs;
}

std::optional<std::string> track_eqs_text(const TrackEqs& eqs) {
    std::string out;
    out.reserve(2 + eqs.size() * CURVE_TEXT_BYTES);
    out += '{';
    bool first = true;
    for (const auto& [id, curve] : eqs) {
        if (!first)
            out += ',';
        first = false;
        json::append_quoted(out, id);
        out += ":[";
        if (!json::append_f32(out, curve.preamp))
            return std::nullopt;
        out += ",[";
        for (std::size_t band = 0; band < EQ_BAND_COUNT; ++band) {
            if (band > 0)
                out += ',';
            if (!json::append_f32(out, curve.bands[band]))
                return std::nullopt;
        }
        out += "]]";
    }
    out += '}';
    return out;
}

}  // namespace tolvex::persist
