// Real classic skins from the shared skin folder beside the repository (TOLVEX_CLASSIC_SKINS names
// another), read in place and never copied: every one reads with its own main window, buttons and title
// bar, and archives with several files of one name show the skin their author saw. Skipped with a
// message when the folder is not there.

#include "skins/wsz/read_wsz.h"
#include "support/shared_skins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tolvex::skins;

std::optional<fs::path> real_skin_folder() {
    return tolvex::testing::shared_skin_folder("classic", "TOLVEX_CLASSIC_SKINS");
}

std::string whole_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sprite's mean colour, 0xRRGGBB, over its opaque pixels.
std::uint32_t mean_colour(const SpriteImage& sprite) {
    std::uint64_t sum[3] = {0, 0, 0};
    std::uint64_t count = 0;
    for (std::size_t i = 0; i + 3 < sprite.pixels->size(); i += 4) {
        if ((*sprite.pixels)[i + 3] == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            sum[c] += (*sprite.pixels)[i + std::size_t(c)];
        ++count;
    }
    if (count == 0)
        return 0;
    return std::uint32_t(sum[0] / count) << 16 | std::uint32_t(sum[1] / count) << 8 | std::uint32_t(sum[2] / count);
}

std::size_t distinct_colours(const SpriteImage& sprite) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < sprite.pixels->size() && colours.size() < 16; i += 4 * 4)
        colours.insert(std::uint32_t((*sprite.pixels)[i]) << 16 | std::uint32_t((*sprite.pixels)[i + 1]) << 8 |
                       (*sprite.pixels)[i + 2]);
    return colours.size();
}

class RealClassicSkins : public testing::Test {
protected:
    void SetUp() override {
        const auto folder = real_skin_folder();
        if (!folder)
            GTEST_SKIP() << "no folder of real classic skins (set TOLVEX_CLASSIC_SKINS)";
        m_folder = *folder;
    }

    ClassicSkinData read(const std::string& name) {
        auto data = read_wsz(whole_file(m_folder / name));
        EXPECT_TRUE(data) << name << ": " << (data ? "" : data.error().text());
        return data ? std::move(*data) : ClassicSkinData{};
    }

    fs::path m_folder;
};

TEST_F(RealClassicSkins, every_skin_reads_with_its_own_main_window_buttons_and_title_bar) {
    std::size_t skins = 0;
    for (const auto& file : fs::directory_iterator(m_folder)) {
        if (file.path().extension() != ".wsz")
            continue;
        ++skins;
        const std::string name = file.path().filename().string();
        const ClassicSkinData data = read(name);
        for (const char* sprite : {"main", "play", "title"}) {
            const auto found = data.sprites.find(sprite);
            ASSERT_NE(found, data.sprites.end()) << name << " has no " << sprite;
            // A picture, not a blank left by a sheet that did not decode or a thumbnail of one.
            EXPECT_GT(distinct_colours(found->second), 2u) << name << " " << sprite;
        }
    }
    EXPECT_GT(skins, 0u) << "the folder holds no skin";
}

TEST_F(RealClassicSkins, thumbnails_and_left_over_variants_give_way_to_the_skin_itself) {
    if (!fs::exists(m_folder / "gc-Fire.wsz") || !fs::exists(m_folder / "gc-Web_and_Design.wsz"))
        GTEST_SKIP() << "gc-Fire.wsz or gc-Web_and_Design.wsz is not in the folder";
    // gc-Fire holds thumbnails of every sheet under .xvpics/, listed first.
    const ClassicSkinData fire = read("gc-Fire.wsz");
    ASSERT_TRUE(fire.sprites.contains("main"));
    EXPECT_EQ(fire.sprites.at("main").width, 1100u);
    EXPECT_GT(distinct_colours(fire.sprites.at("main")), 8u);
    // gc-Web_and_Design holds an older blue eqMain.bmp beside its silver eqmain.bmp.
    const ClassicSkinData web = read("gc-Web_and_Design.wsz");
    ASSERT_TRUE(web.sprites.contains("eq_bg"));
    const std::uint32_t mean = mean_colour(web.sprites.at("eq_bg"));
    const int red = int(mean >> 16);
    const int blue = int(mean & 0xFF);
    EXPECT_LT(std::abs(blue - red), 24) << std::hex << mean;
}

}  // namespace
