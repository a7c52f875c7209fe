// Artwork from outside: the probe measures only pictures it may load (the web, or the program's own
// Covers folder), never reads a file elsewhere, and a corrupt picture or one that claims 20000 × 20000
// pixels is refused without a record or a crash; the radial disc's canvas loads under the same rule.

#include "framework/core/data_folder.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/image/image_store.h"
#include "pages/frame/page_fixture.h"
#include "pages/video/video_page.h"
#include "pages/visuals/artwork.h"
#include "player/store/player_store.h"
#include "settings/settings_writers.h"
#include "support/temp_folder.h"

#include <QImage>

#include <array>
#include <fstream>

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

std::uint32_t crc32_of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG whose header claims width × height, with no picture data after it.
std::string png_claiming(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32_of(ihdr));
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class ArtworkInput : public PageTest {
protected:
    ArtworkInput() { fw::core::reset_data_folder_for_tests(); }
    ~ArtworkInput() override { fw::core::reset_data_folder_for_tests(); }

    void show_with_artwork(const std::string& artwork) {
        Track track = song("a");
        track.artwork = artwork;
        settings::update_settings([](settings::Settings& s) { s.video_effect = settings::VisualEffect::Radial; });
        init_stores({}, {}, {}, {track}, 0);
        mount_page(video::video_page);
    }
    std::optional<visuals::ArtworkImage> measured() { return visuals::artwork_image_signal().get_untracked(); }

    tolvex::testing::ScopedDataFolder m_data;
    tolvex::testing::TempFolder m_elsewhere;
};

TEST_F(ArtworkInput, a_picture_in_the_covers_folder_is_measured_for_the_crop) {
    const auto file = fw::core::data_folder() / "Covers" / "a.png";
    std::filesystem::create_directories(file.parent_path());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    show_with_artwork(file.string());
    EXPECT_TRUE(h.wait_until([this] { return measured().has_value(); }));
    EXPECT_EQ(measured(), (visuals::ArtworkImage{"file://" + file.string(), 40, 30}));
}

TEST_F(ArtworkInput, pictures_outside_the_rule_are_never_read_and_bad_ones_are_refused) {
    const auto outside = m_elsewhere / "secret.png";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(outside.string())));
    const auto corrupt = fw::core::data_folder() / "Covers" / "corrupt.png";
    write_bytes(corrupt, "\x89PNG\r\n\x1a\n and then nothing a decoder can use");
    const auto huge = fw::core::data_folder() / "Covers" / "huge.png";
    write_bytes(huge, png_claiming(20000, 20000));

    const struct {
        std::string artwork;
        std::size_t loads;  // 0: the store was never asked; else it was (once per fit the picture is drawn at)
    } cases[] = {
        {outside.string(), 0}, {"/dev/zero", 0},   {"file:///proc/self/environ", 0},
        {corrupt.string(), 1}, {huge.string(), 1},
    };
    for (const auto& c : cases) {
        show_with_artwork(c.artwork);
        h.advance(100ms);
        if (c.loads > 0) {
            // Until the store has the outcome of the load the probe started.
            EXPECT_TRUE(h.wait_until([&] {
                fw::ui::ImageRequest request;
                return fw::ui::request_image(
                           "file://" + c.artwork, fw::ui::ImageFit{fw::ui::ImageKind::Background, 0},
                           [](const fw::ui::ImageOutcome&) {}, request)
                           .state == fw::ui::ImageLoadState::Failed;
            })) << c.artwork;
        }
        EXPECT_EQ(measured(), std::nullopt) << c.artwork;
        EXPECT_EQ(fw::ui::cached_image_count() > 0, c.loads > 0) << c.artwork;
        h.window().unmount();
        player::reset_player_for_tests();
        fw::ui::forget_image("file://" + c.artwork);
        fw::ui::forget_image(c.artwork);
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
