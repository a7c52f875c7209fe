#include "play_options.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace tolvex::play {

namespace {

std::optional<float> parse_float(const std::string& text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <typename Integer>
std::optional<Integer> parse_integer(const std::string& text) {
    Integer value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "PREAMP,B1,...,B10": eleven numbers in dB; switches the equalizer on.
std::optional<audio::Eq> parse_eq(const std::string& text) {
    std::vector<float> values;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        const auto value = parse_float(part);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    if (values.size() != 1 + audio::EQ_BAND_COUNT)
        return std::nullopt;
    audio::Eq eq;
    eq.enabled = true;
    eq.preamp = values[0];
    for (std::size_t band = 0; band < audio::EQ_BAND_COUNT; ++band)
        eq.bands[band] = values[band + 1];
    return eq;
}

}  // namespace

std::expected<PlayOptions, std::string> parse_play_options(const std::vector<std::string>& arguments) {
    PlayOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--s16") {
            options.device.kind = audio::DeviceSampleKind::S16;
            continue;
        }
        const bool takes_value = argument == "--seek" || argument == "--volume" || argument == "--balance" ||
                                 argument == "--eq" || argument == "--rate" || argument == "--device-rate";
        if (takes_value) {
            if (i + 1 >= arguments.size())
                return std::unexpected(argument + " needs a value");
            const std::string& value = arguments[++i];
            bool ok = true;
            if (argument == "--seek") {
                const auto ms = parse_integer<std::uint64_t>(value);
                ok = ms.has_value();
                options.seek_ms = ms;
            } else if (argument == "--volume") {
                const auto v = parse_float(value);
                ok = v && *v >= 0.0f && *v <= 1.0f;
                options.settings.volume = v.value_or(0.0f);
            } else if (argument == "--balance") {
                const auto b = parse_float(value);
                ok = b && *b >= -1.0f && *b <= 1.0f;
                options.settings.balance = b.value_or(0.0f);
            } else if (argument == "--eq") {
                const auto eq = parse_eq(value);
                ok = eq.has_value();
                if (eq)
                    options.settings.eq = *eq;
            } else if (argument == "--rate") {
                const auto r = parse_float(value);
                ok = r.has_value();
                options.deck.rate = r.value_or(1.0f);
            } else {
                const auto hz = parse_integer<std::uint32_t>(value);
                ok = hz && *hz > 0;
                options.device.rate = hz.value_or(0);
            }
            if (!ok)
                return std::unexpected("bad value for " + argument + ": " + value);
            continue;
        }
        if (argument.starts_with("--") || !options.path.empty())
            return std::unexpected("unexpected argument " + argument);
        options.path = argument;
    }
    if (options.path.empty())
        return std::unexpected("no file given");
    return options;
}

}  // namespace tolvex::play
