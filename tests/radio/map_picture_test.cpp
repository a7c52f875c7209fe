// The map's kept picture against replaying the drawing each frame: at rest it is the replay itself; a
// drag by whole pixels within its margin paints the moved replay without replaying again; a new
// drawing, a new size or a drag past the margin replays it; while only the stations change, they are
// painted over the kept countries, and the picture is still the replay itself.

#include "radio/map_picture.h"

#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/replay.h"
#include "radio/map_drawing.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace tolvex::radio {
namespace picture_test {

namespace cv = framework::ui::canvas;
using framework::ui::Rgba;

constexpr int WIDTH = 200;
constexpr int HEIGHT = 150;
// The same colour as 0xfafafc, the first palette entry in draw(). Keep the two equal, since the
// picture is given this one and the replay uses the palette's.
const QColor SEA(250, 250, 252);

// Holds the data behind the drawings and the current drag offset. A test sets hovered, country or
// *pan and then calls draw(); the first two are taken at that moment, while the offset is read
// later, when the drawing is painted.
struct PictureScene {
    WorldMap map;
    StationTable table;
    UuidSet none;
    // Shared, because the drawings keep functions that read it and may be held by a picture for
    // longer than one step.
    std::shared_ptr<QPointF> pan = std::make_shared<QPointF>();

    PictureScene() {
        // Squares along the map's middle, some reaching past the view's edges.
        for (int i = 0; i < 12; ++i) {
            MapCountry country;
            country.code = "C" + std::to_string(i);
            const float x = 0.05f + 0.08f * static_cast<float>(i);
            // The remainder staggers the tops over 0.25, 0.28, 0.31 and 0.34, so neighbouring
            // shapes do not line up in a plain row.
            const float y = 0.25f + 0.03f * static_cast<float>(i % 4);
            country.outlines.push_back({{x, y}, {x + 0.06f, y + 0.01f}, {x + 0.05f, y + 0.09f}, {x, y + 0.07f}});
            country.bounds = country.main_bounds = {x, y, x + 0.06f, y + 0.09f};
            country.label = {x + 0.03f, y + 0.04f};
            map.push_back(std::move(country));
        }
        for (int i = 0; i < 90; ++i) {
            Station station;
            station.uuid = "s" + std::to_string(i);
            // Spreads the stations from longitude -170 to -170 + 3.8 * 89 = 168.2, with latitudes
            // cycling from -40 to 40 in steps of 10.
            station.geo = GeoPoint{-170.0f + 3.8f * static_cast<float>(i), -40.0f + static_cast<float>(i % 9) * 10.0f};
            table.emplace(station.uuid, std::move(station));
        }
    }

    std::optional<std::string> hovered;
    std::optional<std::string> country;

    // Makes a new drawing object on each call, even when nothing in the scene has changed. A test
    // that wants the picture to be reused has to hold on to the returned pointer and pass it
    // again.
    std::shared_ptr<const cv::Drawing> draw(int width = WIDTH) {
        MapPaintInput input;
        input.hovered = hovered;
        input.country = country;
        input.view = MapView{0.5f, 0.33f, 1.3f, static_cast<float>(width), static_cast<float>(HEIGHT)};
        input.map = &map;
        input.located = &table;
        input.saved_uuids = &none;
        input.listed_uuids = &none;
        // The functions below capture this copy of the pointer rather than the scene, so the
        // offset stays alive as long as the drawing does.
        const auto offsets = pan;
        input.pan_x = cv::Number::live("pan_x", [offsets] { return static_cast<float>(offsets->x()); });
        input.pan_y = cv::Number::live("pan_y", [offsets] { return static_cast<float>(offsets->y()); });
        const auto colour = [](std::uint32_t rgb) { return Rgba::from_rgb(rgb); };
        input.palette = {colour(0xfafafc), colour(0xe5e7eb), colour(0x6d28d9), colour(0xfafafc),
                         colour(0x6d28d9), colour(0x737373), colour(0xdb2777), colour(0xf97316),
                         colour(0xffffff), colour(0x737373), colour(0x111111)};
        return std::make_shared<const cv::Drawing>(draw_world_map(input));
    }
};

QImage blank(int width = WIDTH) {
    QImage image(width, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this fill two equal paintings could compare as
    // different wherever nothing was painted.
    image.fill(Qt::transparent);
    return image;
}

// The reference to compare with: runs the whole drawing on an empty image. A drag shows up here
// through the live offsets, so *scene.pan has to be set before the call.
QImage replayed(const cv::Drawing& drawing, int width = WIDTH) {
    QImage image = blank(width);
    QPainter painter(&image);
    cv::replay(drawing, painter);
    return image;
}

// Paints by way of the kept picture. The offset is passed separately from the one the drawing
// reads for itself, so a test has to give both the same value or the result cannot match
// replayed().
QImage through(MapPicture& picture, const std::shared_ptr<const cv::Drawing>& drawing, QPointF pan, int width = WIDTH) {
    QImage image = blank(width);
    QPainter painter(&image);
    picture.paint(drawing, painter, QSizeF(width, HEIGHT), pan, SEA);
    return image;
}

TEST(MapPicture, AtRestIsTheReplayAndPaintsAgainWithoutReplaying) {
    PictureScene scene;
    const auto drawing = scene.draw();
    MapPicture picture;
    const QImage first = through(picture, drawing, {});
    EXPECT_EQ(first, replayed(*drawing));
    EXPECT_EQ(through(picture, drawing, {}), first);
    // Still one after two paintings: the second was served from the kept picture.
    EXPECT_EQ(picture.replays(), 1);
}

TEST(MapPicture, ADragWithinTheMarginMovesTheKeptPicture) {
    PictureScene scene;
    const auto drawing = scene.draw();
    MapPicture picture;
    (void)through(picture, drawing, {});
    // The margin is a quarter of the longer side: 50 px.
    struct Step {
        QPointF pan;
        int replays;
    };
    // The first painting, at rest, has no margin, so the first drag replays and keeps a picture
    // made at 13,-7. The next three lie at most 47 px from there on either axis and reuse it. 64,0
    // is 51 px away, past the 50, and replays; 90,30 is then 26 and 30 px from the new position
    // and reuses that one.
    const Step steps[] = {{{13, -7}, 2}, {{40, 20}, 2}, {{-30, 40}, 2}, {{0, 0}, 2}, {{64, 0}, 3}, {{90, 30}, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.pan.x() << "," << step.pan.y());
        *scene.pan = step.pan;
        const QImage moved = through(picture, drawing, step.pan);
        EXPECT_EQ(picture.replays(), step.replays);
        // A moved picture may differ slightly in rounding from a fresh replay, so up to 2 per
        // channel is accepted here, where a painting at rest has to be equal.
        EXPECT_LE(framework::testing::largest_channel_difference(moved, replayed(*drawing)), 2);
    }
}

TEST(MapPicture, ANewDrawingOrSizeReplays) {
    PictureScene scene;
    MapPicture picture;
    (void)through(picture, scene.draw(), {});
    // Has the same contents as the first drawing but is another object, and that is enough to
    // count as new.
    const auto next = scene.draw();
    EXPECT_EQ(through(picture, next, {}), replayed(*next));
    EXPECT_EQ(picture.replays(), 2);
    // The width goes into the drawing's view, the image and the size given to the picture, and the
    // three have to agree.
    const auto wider = scene.draw(260);
    EXPECT_EQ(through(picture, wider, {}, 260), replayed(*wider, 260));
    EXPECT_EQ(picture.replays(), 3);
}

TEST(MapPicture, WhileOnlyTheStationsChangeTheyArePaintedOverTheKeptCountries) {
    PictureScene scene;
    MapPicture picture;
    struct Step {
        std::optional<std::string> hovered;
        std::optional<std::string> country;
        QPointF pan;
        // The running total expected after the step, not the number of replays within it.
        int station_replays;
    };
    // The first drawing with new countries replays whole, the second keeps them, the third reuses them;
    // a selected country, or a drag that replays with a margin, are new countries.
    const Step steps[] = {{std::nullopt, std::nullopt, {}, 0},
                          {"s4", std::nullopt, {}, 0},
                          {"s40", std::nullopt, {}, 1},
                          {std::nullopt, std::nullopt, {}, 2},
                          {"s40", "C3", {}, 2},
                          {"s41", "C3", {}, 2},
                          {"s42", "C3", {}, 3},
                          {"s42", "C3", {60, 0}, 3},
                          {"s43", "C3", {60, 0}, 3},
                          {"s44", "C3", {60, 0}, 4}};
    // Goes up at each step, since each one makes a new drawing. replays() thus counts the steps
    // that reuse the countries too, and station_replays() tells how many of them did.
    int replays = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message()
                     << step.hovered.value_or("-") << " " << step.country.value_or("-") << " " << step.pan.x());
        // Both have to be set before draw(), which copies them into the new drawing.
        scene.hovered = step.hovered;
        scene.country = step.country;
        *scene.pan = step.pan;
        const auto drawing = scene.draw();
        const QImage painted = through(picture, drawing, step.pan);
        EXPECT_EQ(picture.replays(), ++replays);
        EXPECT_EQ(picture.station_replays(), step.station_replays);
        // The steps without a drag must match exactly, also when the stations were painted over
        // kept countries. The dragged ones get the same tolerance of 2 as in the drag test.
        if (step.pan.isNull())
            EXPECT_EQ(painted, replayed(*drawing));
        else
            EXPECT_LE(framework::testing::largest_channel_difference(painted, replayed(*drawing)), 2);
    }
}

}  // namespace picture_test
}  // namespace tolvex::radio
