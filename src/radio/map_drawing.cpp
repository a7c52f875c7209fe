/*
 * Turns a map view, its countries and its stations into a list of canvas commands. draw_world_map
 * paints in layers, and the order of its calls decides what covers what: background, countries,
 * grouped dots, country names, marked stations. Screen converts map points to pixels, while
 * panning is left to a translate. Country names are gathered in the countries' pass but drawn
 * after the dots. map_stations_start relies on the save and restore pairs that draw_world_map
 * leaves in the drawing, so the two must change together.
 */
#include "radio/map_drawing.h"

#include "framework/core/utf8_code_point.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace tolvex::radio {

namespace cv = framework::ui::canvas;

namespace {

constexpr float POINT_STEP_PX = 0.6f;
constexpr float NAME_MIN_WIDTH_PX = 70.0f;
constexpr float SELECTED_NAME_MIN_WIDTH_PX = 24.0f;
constexpr std::size_t STATION_NAME_CHARS = 40;
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr float NAME_HALO_ALPHA = 0.8f;

// How strongly a country is tinted: while the counts are not known every country alike (0.05); then a
// country without stations not at all and one with stations from 0.12 up to 0.33 for the most, so
// that a country with a single station stands apart from one with none, in the dark appearance too.
float country_tint_strength(std::uint32_t count, bool counts_known, float norm) {
    if (!counts_known)
        return 0.05f;
    if (count == 0)
        return 0.0f;
    // The logarithm keeps small counts visible beside large ones. With 1000 as the highest count,
    // norm is about 6.91: a count of 1 gives 0.12 + 0.21 * 0.69 / 6.91, about 0.14, and 1000 gives
    // 0.33.
    return 0.12f + 0.21f * std::log(static_cast<float>(count) + 1.0f) / norm;
}

std::uint8_t channel(float value) {
    // NaN is replaced first, as clamp would let it through to the integer cast, where it is
    // undefined. A value of 0.5 becomes 127.5 and rounds to 128.
    const float clamped = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::clamp(std::round(clamped * 255.0f), 0.0f, 255.0f));
}

// The first `count` characters of a text.
std::string_view take_chars(std::string_view text, std::size_t count) {
    // Steps by whole code points, so the cut does not fall inside a multi-byte one. The result is
    // a view into `text`, which must outlive it.
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken)
        at += framework::core::decode_utf8_code_point(text, at).length;
    return text.substr(0, at);
}

bool same_text(const std::optional<std::string>& value, const std::string& text) {
    return value && *value == text;
}

// Holds the view by reference and must not outlive it. The view's centre lands in the middle of
// the viewport: with s 2, width 800 and centre x 500, a point at x 550 goes to pixel 500.
struct Screen {
    const MapView& view;
    float s;

    MapPoint to_screen(MapPoint point) const {
        return {(point.x - view.center_x) * s + view.width / 2.0f, (point.y - view.center_y) * s + view.height / 2.0f};
    }
};

cv::SharedPath outline_path(const MapCountry& country, const Screen& screen) {
    cv::Path2D path;
    for (const MapOutline& outline : country.outlines) {
        if (outline.empty())
            continue;
        MapPoint last = screen.to_screen(outline.front());
        path.move_to(last.x, last.y);
        for (std::size_t i = 1; i < outline.size(); ++i) {
            const MapPoint point = screen.to_screen(outline[i]);
            const bool is_last = i + 1 == outline.size();
            // The distance is taken from the last point kept, so small steps add up instead of all
            // being dropped: x offsets 0, 0.4, 0.7 keep 0 and 0.7. An outline's last point is kept
            // however close it is.
            if (!is_last && std::fabs(point.x - last.x) + std::fabs(point.y - last.y) < POINT_STEP_PX)
                continue;
            path.line_to(point.x, point.y);
            last = point;
        }
        path.close_path();
    }
    return cv::share(std::move(path));
}

struct QueuedName {
    std::string_view text;
    MapPoint at;
    bool selected = false;
};

struct MarkedDot {
    MapPoint at;
    const Station* station = nullptr;
};

void dot_group_path(cv::Canvas2D& canvas, const std::vector<MapPoint>& dots, float radius) {
    // Starts afresh, so an empty group paints nothing instead of the previous group's dots again.
    canvas.begin_path();
    for (const MapPoint& dot : dots) {
        // An arc is joined to the current point by a line; moving to its start at angle 0 first
        // keeps the dots from being linked.
        canvas.move_to(dot.x + radius, dot.y);
        canvas.arc(dot.x, dot.y, radius, 0.0f, TWO_PI, false);
    }
}

}  // namespace

float map_dot_radius(float zoom) {
    // Zoom 1 gives 1.6, raised to 1.8; zoom 4 gives 2.7; from about zoom 27 the radius stays at
    // 4.2.
    return std::clamp(1.6f + 0.55f * std::log2(zoom), 1.8f, 4.2f);
}

cv::Colour map_colour(framework::ui::Rgba colour, float alpha_factor) {
    return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a * alpha_factor)};
}

cv::Drawing draw_world_map(const MapPaintInput& input) {
    const MapView& view = input.view;
    const float w = view.width;
    const float h = view.height;
    cv::Canvas2D canvas;
    // The negated form also catches a NaN size; the drawing is then empty.
    if (!(w > 0.0f) || !(h > 0.0f))
        return canvas.finish();
    const MapPalette& palette = input.palette;
    const Screen screen{view, map_scale(view)};
    const float s = screen.s;

    // Painted before the translate, so the background keeps filling the viewport while the rest
    // pans.
    canvas.set_fill_style(map_colour(palette.map_background));
    canvas.fill_rect(0, 0, w, h);
    canvas.save();
    canvas.translate(input.pan_x, input.pan_y);

    float norm = std::log(2.0f);
    if (input.counts) {
        std::uint32_t most = 0;
        for (const auto& [code, count] : *input.counts)
            most = std::max(most, count);
        // The highest count is taken as at least 1, so norm is never log(1) = 0, which the tint
        // would divide by.
        norm = std::log(static_cast<float>(std::max<std::uint32_t>(most, 1)) + 1.0f);
    }

    // Half a viewport to the edge and a whole one beyond it, in map units: with centre 500, w 800
    // and s 2 the range is -100 to 1100, of which 300 to 700 shows before any pan.
    const float keep_left = view.center_x - 3.0f * w / (2.0f * s);
    const float keep_right = view.center_x + 3.0f * w / (2.0f * s);
    const float keep_top = view.center_y - 3.0f * h / (2.0f * s);
    const float keep_bottom = view.center_y + 3.0f * h / (2.0f * s);

    // At most ten commands a country and two a name.
    canvas.reserve(16 + (input.map ? 12 * input.map->size() : 0));
    std::vector<QueuedName> names;
    if (input.map) {
        for (const MapCountry& country : *input.map) {
            const MapBounds& box = country.bounds;
            if (box.min_x > keep_right || box.min_y > keep_bottom || box.max_x < keep_left || box.max_y < keep_top)
                continue;
            const cv::SharedPath path = outline_path(country, screen);
            const bool selected = same_text(input.country, country.code);
            std::uint32_t count = 0;
            if (input.counts) {
                const auto found = input.counts->find(country.code);
                count = found == input.counts->end() ? 0 : found->second;
            }
            const float strength = country_tint_strength(count, input.counts != nullptr, norm);
            canvas.set_fill_style(map_colour(palette.land_fill));
            canvas.fill(path, cv::FillRule::Evenodd);
            // Laid over the land fill as a second layer. A selected country takes 0.42, above the
            // 0.33 that counts can reach, so it stands out whether or not they are known.
            canvas.set_fill_style(map_colour(palette.count_tint, std::clamp(selected ? 0.42f : strength, 0.0f, 1.0f)));
            canvas.fill(path, cv::FillRule::Evenodd);
            canvas.set_stroke_style(map_colour(palette.land_border));
            canvas.set_line_width(selected ? 1.2f : 0.7f);
            canvas.set_line_join(cv::LineJoin::Round);
            canvas.stroke(path);
            if (selected) {
                canvas.set_stroke_style(map_colour(palette.count_tint, 0.9f));
                canvas.set_line_width(1.4f);
                canvas.stroke(path);
            }
            // Width in pixels at this zoom: 50 map units at s 1.2 make 60 px, enough for a name
            // just while the country is selected.
            const float main_width = (country.main_bounds.max_x - country.main_bounds.min_x) * s;
            if (main_width > NAME_MIN_WIDTH_PX || (selected && main_width > SELECTED_NAME_MIN_WIDTH_PX))
                names.push_back(
                    {map_country_name(country, input.portuguese), screen.to_screen(country.label), selected});
        }
    }

    // The stations in a state of their own (see map_stations_start), with the outlines' round joins.
    canvas.restore();
    canvas.save();
    // The restore undid the first translate; without this one the stations would stay behind
    // during a drag.
    canvas.translate(input.pan_x, input.pan_y);
    canvas.set_line_join(cv::LineJoin::Round);

    const float r = map_dot_radius(view.zoom);
    std::vector<MapPoint> dimmed;
    std::vector<MapPoint> plain;
    std::vector<MapPoint> saved;
    std::vector<MarkedDot> marked;
    const bool has_saved = input.saved_uuids && !input.saved_uuids->empty();
    if (input.located) {
        for (const auto& [uuid, station] : *input.located) {
            if (!station.geo)
                continue;
            const MapPoint at = screen.to_screen(project_lon_lat(station.geo->lon, station.geo->lat));
            // The countries' range in pixels: -800 to 1600 for a width of 800. The negated form
            // also drops a position that came out as NaN.
            if (!(at.x >= -w && at.x <= 2.0f * w && at.y >= -h && at.y <= 2.0f * h))
                continue;
            // The first match wins, so a station lands in one list. A saved station is therefore
            // not dimmed by the filter, and with the filter on but no listed set the remaining
            // ones all are.
            if (same_text(input.playing, station.uuid) || same_text(input.hovered, station.uuid) ||
                same_text(input.selected, station.uuid))
                marked.push_back({at, &station});
            else if (has_saved && input.saved_uuids->contains(station.uuid))
                saved.push_back(at);
            else if (!input.filter_active || (input.listed_uuids && input.listed_uuids->contains(station.uuid)))
                plain.push_back(at);
            else
                dimmed.push_back(at);
        }
    }

    // Two commands a dot, a few for each group and about twenty for each marked station.
    canvas.reserve(canvas.size() + 2 * (dimmed.size() + plain.size() + saved.size()) + 20 * marked.size() + 32);
    dot_group_path(canvas, dimmed, 0.8f * r);
    canvas.set_fill_style(map_colour(palette.dot_dim, 0.35f));
    canvas.fill(cv::FillRule::Nonzero);

    dot_group_path(canvas, plain, r);
    canvas.set_stroke_style(map_colour(palette.dot_ring, 0.7f));
    canvas.set_line_width(1.2f);
    // Stroked before the fill, which then covers the ring's inner half and the rings that run
    // through overlapping dots.
    canvas.stroke();
    canvas.set_fill_style(map_colour(palette.dot_fill, 0.9f));
    canvas.fill(cv::FillRule::Nonzero);

    dot_group_path(canvas, saved, r + 0.6f);
    canvas.set_stroke_style(map_colour(palette.dot_ring));
    canvas.set_line_width(1.5f);
    canvas.stroke();
    canvas.set_fill_style(map_colour(palette.dot_saved));
    canvas.fill(cv::FillRule::Nonzero);

    // The countries' names over the dots, which cover them where stations are dense, each on a halo of
    // the map's background; under the marked stations and their names.
    canvas.set_font("600 11px system-ui");
    canvas.set_text_align(cv::TextAlign::Center);
    canvas.set_text_baseline(cv::TextBaseline::Middle);
    canvas.set_stroke_style(map_colour(palette.map_background, NAME_HALO_ALPHA));
    canvas.set_line_width(3.0f);
    for (const QueuedName& name : names) {
        canvas.stroke_text(name.text, name.at.x, name.at.y);
        canvas.set_fill_style(name.selected ? map_colour(palette.name_text) : map_colour(palette.country_name, 0.85f));
        canvas.fill_text(name.text, name.at.x, name.at.y);
    }

    for (const MarkedDot& dot : marked) {
        const Station& station = *dot.station;
        const bool playing = same_text(input.playing, station.uuid);
        if (playing) {
            canvas.begin_path();
            canvas.arc(dot.at.x, dot.at.y, r + 8.0f, 0.0f, TWO_PI, false);
            canvas.set_fill_style(map_colour(palette.dot_playing, 0.22f));
            canvas.fill(cv::FillRule::Nonzero);
        }
        canvas.begin_path();
        canvas.arc(dot.at.x, dot.at.y, r + 3.0f, 0.0f, TWO_PI, false);
        const bool is_saved = input.saved_uuids && input.saved_uuids->contains(station.uuid);
        canvas.set_fill_style(
            map_colour(playing ? palette.dot_playing : (is_saved ? palette.dot_saved : palette.dot_fill)));
        canvas.fill(cv::FillRule::Nonzero);
        // Here the ring follows the fill, unlike in the groups, so its full 2 px shows.
        canvas.set_stroke_style(map_colour(palette.dot_ring));
        canvas.set_line_width(2.0f);
        canvas.stroke();

        const std::string_view name = take_chars(station.name, STATION_NAME_CHARS);
        canvas.set_font("600 12px system-ui");
        canvas.set_text_align(cv::TextAlign::Left);
        canvas.set_text_baseline(cv::TextBaseline::Middle);
        canvas.set_stroke_style(map_colour(palette.map_background));
        canvas.set_line_width(3.0f);
        canvas.set_line_join(cv::LineJoin::Round);
        // The name starts at r + 9, one pixel clear of the playing station's glow at r + 8.
        canvas.stroke_text(name, dot.at.x + r + 9.0f, dot.at.y);
        canvas.set_fill_style(map_colour(palette.name_text));
        canvas.fill_text(name, dot.at.x + r + 9.0f, dot.at.y);
    }

    canvas.restore();
    return canvas.finish();
}

std::size_t map_stations_start(const cv::Drawing& drawing) {
    const std::vector<cv::Command>& commands = drawing.commands();
    // Nested pairs just raise and lower the depth; the first restore that brings it back to 0
    // closes the countries' part, and the next index is the stations' save. A balanced pair added
    // before the countries would end the search too early.
    int depth = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (std::holds_alternative<cv::command::Save>(commands[i]))
            ++depth;
        else if (std::holds_alternative<cv::command::Restore>(commands[i]) && --depth == 0)
            return i + 1;
    }
    return commands.size();
}

}  // namespace tolvex::radio
