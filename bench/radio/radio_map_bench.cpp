// The radio page's world map at 1200x800: a frame drawn and painted at several zooms, and one where only
// the station under the pointer changed; a frame of a drag (and its first frame, and for comparison the
// moved picture replayed whole); the country counts join and the tint lookups of one picture; a hover
// hit test over 6,000 located stations; and the countries and the dots of a zoom-1 frame apart.

#include "framework/json/parse.h"
#include "framework/reactive/runtime.h"
#include "framework/ui/canvas/drawing.h"
#include "framework/ui/canvas/number.h"
#include "framework/ui/canvas/replay.h"
#include "radio/map_drawing.h"
#include "radio/map_hits.h"
#include "radio/map_picture.h"
#include "radio/radio_store.h"
#include "radio/station_reply.h"
#include "radio/world_map.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

namespace radio = tolvex::radio;
using framework::ui::Rgba;

constexpr float WIDTH = 1200.0f;
constexpr float HEIGHT = 800.0f;

radio::StationTable located_stations() {
    radio::StationTable table;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> lon(-170.0f, 170.0f);
    std::uniform_real_distribution<float> lat(-50.0f, 70.0f);
    for (int i = 0; i < 6000; ++i) {
        radio::Station station;
        station.uuid = "station-" + std::to_string(i);
        station.name = "Station number " + std::to_string(i);
        station.clicks = static_cast<std::uint64_t>(i % 97);
        station.geo = radio::GeoPoint{lon(random), lat(random)};
        table.emplace(station.uuid, std::move(station));
    }
    return table;
}

std::string counts_reply() {
    std::string text = "[";
    for (int i = 0; i < 250; ++i) {
        const char code[3] = {static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26), 0};
        text += std::string(i ? "," : "") + R"({"name":"Country","iso_3166_1":")" + code + R"(","stationcount":)" +
                std::to_string(i * 13 % 900) + "}";
    }
    return text + "]";
}

struct MapScene {
    radio::StationTable located = located_stations();
    radio::CountryCounts counts = radio::read_country_counts(*framework::json::parse_lenient(counts_reply(), 1 << 20));
    radio::UuidSet saved{"station-1", "station-2"};
    radio::UuidSet listed;

    radio::MapPaintInput input(float zoom, float pan = 0.0f) const {
        radio::MapPaintInput in;
        in.view = radio::MapView{0.52f, 0.3f, zoom, WIDTH, HEIGHT};
        in.playing = "station-3";
        in.located = &located;
        in.counts = &counts;
        in.saved_uuids = &saved;
        in.listed_uuids = &listed;
        in.map = &radio::world_map();
        in.pan_x = framework::ui::canvas::Number::live("pan_x", [pan] { return pan; });
        in.pan_y = 0.0f;
        const auto colour = [](std::uint32_t rgb) { return Rgba::from_rgb(rgb); };
        in.palette = {colour(0xffffff), colour(0xeeeeee), colour(0x6d28d9), colour(0xffffff),
                      colour(0x6d28d9), colour(0x737373), colour(0xdb2777), colour(0xf97316),
                      colour(0xffffff), colour(0x737373), colour(0x111111)};
        return in;
    }
};

const MapScene& scene() {
    static const MapScene made;
    return made;
}

void paint(const framework::ui::canvas::Drawing& drawing, QImage& target) {
    QPainter painter(&target);
    framework::ui::canvas::replay(drawing, painter);
}

// A frame of a zoom as the map element paints one: the drawing made, replayed into the kept picture, and
// copied. Each frame is a little further in or out than the last, as in a flight or a wheel turn.
void BM_zoom_frame(benchmark::State& state) {
    const float zoom = static_cast<float>(state.range(0));
    QImage target(static_cast<int>(WIDTH), static_cast<int>(HEIGHT), QImage::Format_ARGB32_Premultiplied);
    radio::MapPicture picture;
    bool further = false;
    for (auto _ : state) {
        further = !further;
        const auto drawing = std::make_shared<const framework::ui::canvas::Drawing>(
            radio::draw_world_map(scene().input(further ? zoom * 1.02f : zoom)));
        QPainter painter(&target);
        picture.paint(drawing, painter, QSizeF(WIDTH, HEIGHT), QPointF(0, 0), Qt::white);
    }
}
BENCHMARK(BM_zoom_frame)->Arg(1)->Arg(4)->Arg(24)->Unit(benchmark::kMillisecond);

// A frame of the pointer moving over the dots: the view stays, the station under the pointer changes.
void BM_hover_frame(benchmark::State& state) {
    const float zoom = static_cast<float>(state.range(0));
    QImage target(static_cast<int>(WIDTH), static_cast<int>(HEIGHT), QImage::Format_ARGB32_Premultiplied);
    radio::MapPicture picture;
    int station = 0;
    for (auto _ : state) {
        auto in = scene().input(zoom);
        in.hovered = "station-" + std::to_string(station);
        station = (station + 37) % 6000;
        const auto drawing = std::make_shared<const framework::ui::canvas::Drawing>(radio::draw_world_map(in));
        QPainter painter(&target);
        picture.paint(drawing, painter, QSizeF(WIDTH, HEIGHT), QPointF(0, 0), Qt::white);
    }
}
BENCHMARK(BM_hover_frame)->Arg(1)->Arg(4)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_draw_only(benchmark::State& state) {
    const float zoom = static_cast<float>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(radio::draw_world_map(scene().input(zoom)));
}
BENCHMARK(BM_draw_only)->Arg(1)->Arg(4)->Arg(24)->Unit(benchmark::kMillisecond);

// Dragging at zoom 4: the offsets move, the drawing stays, the kept picture is copied moved.
void BM_pan_frame(benchmark::State& state) {
    QImage target(static_cast<int>(WIDTH), static_cast<int>(HEIGHT), QImage::Format_ARGB32_Premultiplied);
    auto pan = std::make_shared<float>(0.0f);
    auto in = scene().input(4.0f);
    in.pan_x = framework::ui::canvas::Number::live("pan_x", [pan] { return *pan; });
    const auto drawing = std::make_shared<const framework::ui::canvas::Drawing>(radio::draw_world_map(in));
    radio::MapPicture picture;
    float step = 0.0f;
    for (auto _ : state) {
        *pan = 1.0f + std::fmod(step, 200.0f);
        step += 7.0f;
        QPainter painter(&target);
        picture.paint(drawing, painter, QSizeF(WIDTH, HEIGHT), QPointF(*pan, 0), Qt::white);
    }
    state.counters["replays"] = picture.replays();
}
BENCHMARK(BM_pan_frame)->Unit(benchmark::kMillisecond);

// The first frame of a drag at zoom 4: the picture replayed with its margin.
void BM_pan_start(benchmark::State& state) {
    QImage target(static_cast<int>(WIDTH), static_cast<int>(HEIGHT), QImage::Format_ARGB32_Premultiplied);
    const auto drawing =
        std::make_shared<const framework::ui::canvas::Drawing>(radio::draw_world_map(scene().input(4.0f, 3.0f)));
    for (auto _ : state) {
        radio::MapPicture picture;
        QPainter painter(&target);
        picture.paint(drawing, painter, QSizeF(WIDTH, HEIGHT), QPointF(3, 0), Qt::white);
    }
}
BENCHMARK(BM_pan_start)->Unit(benchmark::kMillisecond);

// A translated frame replayed whole, as every drag frame was before the kept picture.
void BM_pan_replay(benchmark::State& state) {
    QImage target(static_cast<int>(WIDTH), static_cast<int>(HEIGHT), QImage::Format_ARGB32_Premultiplied);
    const auto drawing = radio::draw_world_map(scene().input(4.0f, 120.0f));
    for (auto _ : state)
        paint(drawing, target);
}
BENCHMARK(BM_pan_replay)->Unit(benchmark::kMillisecond);

void BM_counts_join(benchmark::State& state) {
    const std::string text = counts_reply();
    const auto value = *framework::json::parse_lenient(text, 1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(radio::read_country_counts(value));
}
BENCHMARK(BM_counts_join)->Unit(benchmark::kMicrosecond);

void BM_tint_lookups(benchmark::State& state) {
    const radio::CountryCounts& counts = scene().counts;
    for (auto _ : state) {
        std::uint32_t most = 0;
        for (const auto& [code, count] : counts)
            most = std::max(most, count);
        const float norm = std::log(static_cast<float>(std::max<std::uint32_t>(most, 1)) + 1.0f);
        float sum = 0.0f;
        for (const radio::MapCountry& country : radio::world_map()) {
            const auto found = counts.find(country.code);
            const std::uint32_t count = found == counts.end() ? 0 : found->second;
            sum += count > 0 ? 0.05f + 0.28f * std::log(static_cast<float>(count) + 1.0f) / norm : 0.05f;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_tint_lookups)->Unit(benchmark::kMicrosecond);

void BM_hover_hit_test(benchmark::State& state) {
    const radio::MapView view{0.52f, 0.3f, 4.0f, WIDTH, HEIGHT};
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(radio::station_at_point(scene().located, view, x, 400.0f));
        x = x > WIDTH ? 0.0f : x + 7.0f;
    }
}
BENCHMARK(BM_hover_hit_test)->Unit(benchmark::kMicrosecond);

// The two halves of a zoom-1 frame: the countries alone and the station dots alone.
void BM_zoom_frame_no_stations(benchmark::State& state) {
    QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const radio::StationTable none;
    for (auto _ : state) {
        auto in = scene().input(1.0f);
        in.located = &none;
        paint(radio::draw_world_map(in), target);
    }
}
BENCHMARK(BM_zoom_frame_no_stations)->Unit(benchmark::kMillisecond);
void BM_dots_only(benchmark::State& state) {
    QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const radio::WorldMap none;
    for (auto _ : state) {
        auto in = scene().input(1.0f);
        in.map = &none;
        paint(radio::draw_world_map(in), target);
    }
}
BENCHMARK(BM_dots_only)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    framework::reactive::Runtime runtime;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
