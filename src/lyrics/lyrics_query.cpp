#include "lyrics/lyrics_query.h"

#include "framework/core/utf8_code_point.h"
#include "framework/core/utf8_prefix.h"
#include "framework/net/percent_encode.h"

#include <QChar>
#include <QString>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tolvex::lyrics {

namespace core = framework::core;
namespace json = framework::json;

namespace {

constexpr char32_t LEFT_LENTICULAR = 0x3010;
constexpr char32_t RIGHT_LENTICULAR = 0x3011;

std::u32string code_points_of(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto point = core::decode_utf8_code_point(text, at);
        out.push_back(point.value);
        at += point.length;
    }
    return out;
}

std::string utf8_of(std::u32string_view points) {
    std::string out;
    out.reserve(points.size());
    for (const char32_t point : points)
        core::append_utf8(out, point);
    return out;
}

// Unicode lower-case mapping (full, so "K" the Kelvin sign becomes "k").
std::string lower_case(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

bool has_noise_word(std::string_view text) {
    const std::string lowered = lower_case(text);
    for (const std::string_view word : LYRICS_NOISE_WORDS)
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

bool is_white_space(char32_t point) {
    return QChar::isSpace(point);
}

std::u32string_view trim_points(std::u32string_view text) {
    while (!text.empty() && is_white_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string trim_text(std::string_view text) {
    return utf8_of(trim_points(code_points_of(text)));
}

// Bracket groups out: a group whose text holds a noise word goes, another stays as written; an open
// bracket inside a group starts it over; a group still open at the end goes.
std::u32string without_noise_groups(std::u32string_view title) {
    std::u32string output;
    std::u32string group;
    std::size_t depth = 0;
    for (const char32_t point : title) {
        if (point == U'(' || point == U'[' || point == LEFT_LENTICULAR) {
            group.assign(1, point);
            ++depth;
        } else if (point == U')' || point == U']' || point == RIGHT_LENTICULAR) {
            if (depth == 0) {
                output.push_back(point);
                continue;
            }
            group.push_back(point);
            --depth;
            if (!has_noise_word(utf8_of(group)))
                output += group;
            group.clear();
        } else if (depth > 0) {
            group.push_back(point);
        } else {
            output.push_back(point);
        }
    }
    return output;
}

// Runs of white space become one space; none is left at either end.
std::u32string collapse_white_space(std::u32string_view text) {
    std::u32string out;
    bool pending_space = false;
    for (const char32_t point : text) {
        if (is_white_space(point)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space)
            out.push_back(U' ');
        pending_space = false;
        out.push_back(point);
    }
    return out;
}

std::string_view cut(std::string_view text) {
    return core::utf8_prefix(text, MAX_QUERY_VALUE_BYTES);
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::optional<double> entry_seconds(const json::Value& entry) {
    if (!entry.is_object())
        return std::nullopt;
    const auto found = entry.find("duration");
    if (found == entry.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

bool has_synced_lyrics(const json::Value& entry) {
    if (!entry.is_object())
        return false;
    const auto found = entry.find("syncedLyrics");
    return found != entry.end() && found->is_string() && !found->get_ref<const std::string&>().empty();
}

std::uint64_t tenths_of(double difference) {
    const double tenths = std::trunc(difference * 10.0);
    if (!(tenths < 18446744073709551616.0))
        return std::numeric_limits<std::uint64_t>::max();
    return tenths > 0 ? static_cast<std::uint64_t>(tenths) : 0;
}

}  // namespace

std::string clean_lyrics_title(std::string_view title) {
    const std::u32string grouped = without_noise_groups(code_points_of(cut(title)));
    std::string text = utf8_of(collapse_white_space(grouped));
    const std::size_t dash = text.rfind(" - ");
    if (dash != std::string::npos && has_noise_word(std::string_view(text).substr(dash + 3)))
        text.resize(dash);
    return trim_text(text);
}

std::string clean_lyrics_artist(std::string_view artist) {
    std::string text = trim_text(cut(artist));
    while (ends_with(text, " - Topic"))
        text.resize(text.size() - 8);
    while (ends_with(text, "VEVO"))
        text.resize(text.size() - 4);
    return trim_text(text);
}

LyricsQuery split_youtube_title(LyricsQuery cleaned) {
    std::string_view title = cleaned.title;
    std::size_t at = title.find(" - ");
    std::size_t separator = 3;
    if (at == std::string_view::npos) {
        at = title.find(" \xE2\x80\x93 ");
        separator = 5;
    }
    if (at == std::string_view::npos)
        return cleaned;
    std::string left = trim_text(title.substr(0, at));
    std::string right = trim_text(title.substr(at + separator));
    if (!cleaned.artist.empty() && equal_ignoring_ascii_case(right, cleaned.artist))
        return {std::move(left), std::move(cleaned.artist)};
    return {std::move(right), std::move(left)};
}

LyricsQuery lyrics_query_of(const Track& track) {
    LyricsQuery query{clean_lyrics_title(track.title), clean_lyrics_artist(track.artist)};
    if (track.source == "youtube")
        query = split_youtube_title(std::move(query));
    return query;
}

std::string encode_query_value(std::string_view value) {
    return framework::net::percent_encode(value);
}

std::string exact_match_address(std::string_view base, const LyricsQuery& query, const Track& track) {
    std::string address(base);
    address += "/get?artist_name=" + encode_query_value(query.artist);
    address += "&track_name=" + encode_query_value(query.title);
    if (!track.album.empty())
        address += "&album_name=" + encode_query_value(cut(track.album));
    if (track.duration_ms)
        address += "&duration=" + std::to_string(*track.duration_ms / 1000);
    return address;
}

std::string search_address(std::string_view base, const LyricsQuery& query) {
    return std::string(base) + "/search?track_name=" + encode_query_value(query.title) +
           "&artist_name=" + encode_query_value(query.artist);
}

std::string free_search_address(std::string_view base, std::string_view title) {
    return std::string(base) + "/search?q=" + encode_query_value(title);
}

std::optional<json::Value> pick_search_hit(const json::Value& entries, std::optional<std::uint64_t> duration_ms) {
    if (!entries.is_array())
        return std::nullopt;
    const std::optional<double> track_seconds =
        duration_ms ? std::optional<double>(static_cast<double>(*duration_ms) / 1000.0) : std::nullopt;
    const json::Value* best = nullptr;
    std::pair<int, std::uint64_t> best_key{};
    for (const json::Value& entry : entries) {
        const std::optional<double> seconds = entry_seconds(entry);
        std::uint64_t off = 0;
        if (track_seconds && seconds) {
            const double difference = std::fabs(*track_seconds - *seconds);
            if (!(difference <= 8.0))
                continue;
            off = tenths_of(difference);
        }
        const std::pair<int, std::uint64_t> key{has_synced_lyrics(entry) ? 0 : 1, off};
        if (!best || key < best_key) {
            best = &entry;
            best_key = key;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

}  // namespace tolvex::lyrics
