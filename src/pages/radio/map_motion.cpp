/*
 * Moves the radio map's view and decides when stations around it are loaded. Flights, buttons and
 * resizing write state.view; the settle effect copies it to settled_view after a pause, and the
 * area effect reads that copy to start a fetch. Tasks are outdated by number rather than
 * cancelled: each flight or settle task keeps the count it started with and gives up once the
 * shared counter has moved on.
 */
#include "pages/radio/map_motion.h"

#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "kit/controls/motion_helpers.h"
#include "pages/frame/root_task.h"
#include "radio/station_search.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;

namespace {

constexpr float EARTH_DIAMETER_KM = 12742.0f;
constexpr float COVERED_RADIUS_SHARE = 0.8f;
constexpr float COVERED_DISTANCE_SHARE = 0.4f;
constexpr int AREA_STATION_LIMIT = 400;
constexpr float PI = std::numbers::pi_v<float>;

fw::tasks::Task<> fly_map_task(RadioDirectoryState state, std::uint64_t generation, radio::MapView from,
                               radio::MapView to) {
    // The zoom is eased in logarithms so that equal steps multiply it by equal factors: from 1 to
    // 4, e = 0.5 gives 2, not 2.5.
    const float start_log = std::log(from.zoom);
    const float end_log = std::log(to.zoom);
    for (int frame = 1; frame <= MAP_FLIGHT_FRAMES; ++frame) {
        co_await fw::tasks::sleep(MAP_FLIGHT_FRAME);
        // Checked after each sleep, since the state may have gone or a newer flight may have
        // raised the token meanwhile.
        if (!state.is_alive() || state.fly_token.get() != generation)
            co_return;
        const float t = static_cast<float>(frame) / static_cast<float>(MAP_FLIGHT_FRAMES);
        // Cubic ease-out, fast at first: t = 0.5 would already give e = 0.875.
        const float e = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        // Starts from the present view, not from `from`, so a map size set during the flight is
        // kept; only centre and zoom are replaced.
        radio::MapView next = state.view.get_untracked();
        if (frame == MAP_FLIGHT_FRAMES) {
            // The eased sums can miss the target by a rounding step: the last frame lands on it.
            next.center_x = to.center_x;
            next.center_y = to.center_y;
            next.zoom = to.zoom;
        } else {
            next.center_x = from.center_x + (to.center_x - from.center_x) * e;
            next.center_y = from.center_y + (to.center_y - from.center_y) * e;
            next.zoom = std::exp(start_log + (end_log - start_log) * e);
        }
        state.view.set(next);
    }
}

float lat_of_map_y(float y) {
    return std::atan(std::sinh(PI * (1.0f - 2.0f * y))) * 180.0f / PI;
}

float to_radians(float degrees) {
    return degrees * PI / 180.0f;
}

std::string decimal_text(float value) {
    char buffer[64];
    // to_chars ignores the locale and the fixed format rules out an exponent, so the text can
    // stand in a query as it is.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Lives in an area task's frame: an area whose fetch was dropped with the page (the user left
// mid-request) is taken out of the fetched list, so the next visit asks for it again.
struct AreaDropGuard {
    RadioDirectoryState state;
    FetchedArea area;
    bool finished = false;

    AreaDropGuard(RadioDirectoryState owner, FetchedArea fetched) : state(std::move(owner)), area(fetched) {}
    AreaDropGuard(const AreaDropGuard&) = delete;
    AreaDropGuard& operator=(const AreaDropGuard&) = delete;
    ~AreaDropGuard() {
        if (finished || !state.is_alive())
            return;
        state.fetched_areas.update([&](std::vector<FetchedArea>& areas) {
            const auto found = std::ranges::find_if(areas, [&](const FetchedArea& a) {
                // Exact comparison of floats works here because both sides are copies of the same
                // computed values.
                return a.lon == area.lon && a.lat == area.lat && a.radius_km == area.radius_km;
            });
            if (found != areas.end())
                areas.erase(found);
        });
    }
};

fw::tasks::Task<> area_stations_task(RadioDirectoryState state, FetchedArea area) {
    // Must stand before the co_await: when the suspended task is destroyed, the guard's destructor
    // runs with `finished` still false and takes the area out.
    AreaDropGuard guard{state, area};
    radio::StationsReply reply = co_await radio::fetch_stations(area_stations_path(area));
    // An error reply counts as finished too, so the area stays in the list; only a request dropped
    // midway is forgotten.
    guard.finished = true;
    if (!reply) {
        fw::log::warn(RADIO_PAGE_LOG_TARGET, "radio: the area's stations: " + reply.error());
        co_return;
    }
    radio::remember_located_stations(*reply);
}

fw::tasks::Task<> settle_map_view_task(RadioDirectoryState state, rx::Cell<std::uint64_t> counter,
                                       std::uint64_t generation, radio::MapView view) {
    co_await fw::tasks::sleep(MAP_SETTLE_PAUSE);
    // A later change of the view has raised the counter, and then this older view must not be
    // written.
    if (state.is_alive() && counter.is_alive() && counter.get() == generation)
        state.settled_view.set(view);
}

}  // namespace

void fly_map_to(const RadioDirectoryState& state, radio::MapView target) {
    // The token is raised before the choice between jumping and flying, so a jump also ends a
    // flight still running.
    const std::uint64_t generation = state.fly_token.update([](std::uint64_t& value) { return ++value; });
    const radio::MapView current = state.view.get_untracked();
    if (kit::reduced_motion() || !(current.width > 0.0f)) {
        state.view.set(target);
        return;
    }
    spawn_root_task([state, generation, current, target] { return fly_map_task(state, generation, current, target); });
}

void stop_map_flight(const RadioDirectoryState& state) {
    state.fly_token.update([](std::uint64_t& value) { ++value; });
}

void zoom_map_in(const RadioDirectoryState& state) {
    const radio::MapView view = state.view.get_untracked();
    // Doubles the zoom about the middle of the map, starting from the view of this moment: pressed
    // during a flight, it doubles the zoom reached so far, not the one the flight was heading for.
    const float zoom = std::clamp(view.zoom * 2.0f, radio::MIN_ZOOM, radio::MAX_ZOOM);
    fly_map_to(state, radio::clamp_map_view(radio::zoom_map_about(view, view.width / 2, view.height / 2, zoom)));
}

void zoom_map_out(const RadioDirectoryState& state) {
    const radio::MapView view = state.view.get_untracked();
    const float zoom = std::clamp(view.zoom * 0.5f, radio::MIN_ZOOM, radio::MAX_ZOOM);
    fly_map_to(state, radio::clamp_map_view(radio::zoom_map_about(view, view.width / 2, view.height / 2, zoom)));
}

void show_whole_world(const RadioDirectoryState& state) {
    select_country(state, std::nullopt);
    // The default view is given the current size because a jump in fly_map_to stores the target
    // whole, size included.
    radio::MapView target = radio::DEFAULT_MAP_VIEW;
    const radio::MapView view = state.view.get_untracked();
    target.width = view.width;
    target.height = view.height;
    fly_map_to(state, radio::clamp_map_view(target));
}

void set_map_viewport(const RadioDirectoryState& state, float width, float height) {
    const radio::MapView old = state.view.get_untracked();
    radio::MapView view = old;
    view.width = width;
    view.height = height;
    view = radio::clamp_map_view(view);
    // One batch for both writes. The first real size settles at once, so the first area check need
    // not wait for the pause; later sizes go through the settle effect.
    rx::batch([&] {
        state.view.set(view);
        if (!(old.width > 0.0f))
            state.settled_view.set(view);
    });
}

void fly_map_to_stations(const RadioDirectoryState& state, std::span<const radio::Station> stations) {
    const auto target = radio::stations_map_view(state.view.get_untracked(), stations);
    if (target)
        fly_map_to(state, *target);
}

rx::Effect settle_map_view_effect(RadioDirectoryState state) {
    // The owner is taken while the effect is being made and kept, so that tasks started by later
    // runs belong to it.
    const rx::Owner tasks_owner = rx::current_owner();
    const auto counter = rx::create_cell(std::uint64_t{0});
    return rx::create_effect([state, tasks_owner, counter] {
        const radio::MapView view = state.view.get();
        // Each change of the view starts its own sleeping task, and the newest number alone
        // survives: three changes 50 ms apart lead to one write, 220 ms after the third.
        const std::uint64_t generation = counter.update([](std::uint64_t& value) { return ++value; });
        (void)fw::tasks::spawn_local(
            [state, counter, generation, view] { return settle_map_view_task(state, counter, generation, view); },
            tasks_owner);
    });
}

rx::Effect area_stations_effect(RadioDirectoryState state) {
    const rx::Owner tasks_owner = rx::current_owner();
    return rx::create_effect([state, tasks_owner] {
        const auto area = settled_view_area(state.settled_view.get());
        if (!area)
            return;
        const bool covered = state.fetched_areas.with(
            [&](const std::vector<FetchedArea>& fetched) { return area_is_covered(fetched, *area); });
        if (covered)
            return;
        // The area is listed before its request starts, so settling at the same place during the
        // request finds it covered. New areas go to the back, so trimming at the front drops the
        // oldest.
        state.fetched_areas.update([&](std::vector<FetchedArea>& fetched) {
            fetched.push_back(*area);
            if (fetched.size() > MAX_FETCHED_AREAS)
                fetched.erase(fetched.begin(),
                              fetched.begin() + static_cast<std::ptrdiff_t>(fetched.size() - MAX_FETCHED_AREAS));
        });
        (void)fw::tasks::spawn_local([state, area = *area] { return area_stations_task(state, area); }, tasks_owner);
    });
}

std::optional<FetchedArea> settled_view_area(const radio::MapView& view) {
    if (!(view.width > 0.0f) || !(view.zoom >= AREA_MIN_ZOOM))
        return std::nullopt;
    const float lon = view.center_x * 360.0f - 180.0f;
    const float lat = lat_of_map_y(view.center_y);
    const float s = radio::map_base_size(view.width, view.height);
    // s * zoom is the width of the whole world in pixels. For a 1000 px wide map with s = 1000 and
    // zoom 4, the corner lies 1000 / 8000 = 0.125 of the world from the centre, 45 degrees of
    // longitude.
    float corner_x = view.center_x + view.width / (2.0f * s * view.zoom);
    float corner_y = view.center_y + view.height / (2.0f * s * view.zoom);
    corner_x = std::max(corner_x, 0.0f);
    corner_y = std::min(std::max(corner_y, 0.0f), 1.0f);
    const float corner_lat = lat_of_map_y(corner_y);
    // A corner past the right edge of the world is held at 180 degrees instead of wrapping round.
    const float corner_lon = corner_x > 1.0f ? 180.0f : corner_x * 360.0f - 180.0f;
    const float radius = std::min(great_circle_km(lon, lat, corner_lon, corner_lat), AREA_MAX_RADIUS_KM);
    return FetchedArea{lon, lat, radius};
}

// An old area must be large enough and near enough. One of 1000 km covers a new one of 1200 km, as
// 0.8 * 1200 = 960, if the centres are less than 0.4 * 1000 = 400 km apart.
bool area_is_covered(std::span<const FetchedArea> fetched, const FetchedArea& area) {
    for (const FetchedArea& old : fetched) {
        if (!(old.radius_km >= COVERED_RADIUS_SHARE * area.radius_km))
            continue;
        if (COVERED_DISTANCE_SHARE * old.radius_km > great_circle_km(old.lon, old.lat, area.lon, area.lat))
            return true;
    }
    return false;
}

float great_circle_km(float lon1, float lat1, float lon2, float lat2) {
    const float dlat = to_radians(lat2 - lat1);
    const float dlon = to_radians(lon2 - lon1);
    const float term = std::sin(dlat / 2) * std::sin(dlat / 2) + std::cos(to_radians(lat1)) *
                                                                     std::cos(to_radians(lat2)) * std::sin(dlon / 2) *
                                                                     std::sin(dlon / 2);
    // Haversine formula. Rounding can push the root just over 1 for opposite points, where asin
    // would give NaN, hence the min; from (0, 0) to (180, 0) the result is about 20,015 km.
    return EARTH_DIAMETER_KM * std::asin(std::min(std::sqrt(term), 1.0f));
}

std::string area_stations_path(const FetchedArea& area) {
    // Kilometres become metres, at least 1000: a radius of 0.4 km is asked for as 1000, not 400.
    const float distance = std::clamp(area.radius_km * 1000.0f, 1000.0f, 20000000.0f);
    return "/json/stations/search?geo_lat=" + decimal_text(area.lat) + "&geo_long=" + decimal_text(area.lon) +
           "&geo_distance=" + decimal_text(distance) + "&has_geo_info=true&limit=" + std::to_string(AREA_STATION_LIMIT);
}

}  // namespace tolvex::pages
