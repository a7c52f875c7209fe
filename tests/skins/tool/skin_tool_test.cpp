// tolvex-skin run as a program on generated files: the one-line report of a complete and of a sparse
// skin and of a modern one, the errors of a modern skin and of files that are no skins (exit 1), a file past the size
// cap, bad arguments (exit 2), --render's picture of the three windows as the player paints them, and a modern skin
// built, run for some ticks (a script that never ends included) and drawn.

#include "skins/support/skin_fixture.h"
#include "support/temp_folder.h"
#include "support/wal/maki_assembler.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tolvex::testing {
namespace {

struct Ran {
    int code = -1;
    std::string out;
};

class SkinTool : public ::testing::Test {
protected:
    Ran run(const QStringList& arguments) {
        const char* binary_dir = std::getenv("TOLVEX_TEST_BINARY_DIR");
        const auto tool =
            std::filesystem::path(binary_dir ? binary_dir : ".") / "tools" / "tolvex-skin" / "tolvex-skin";
        QProcess process;
        process.start(QString::fromStdString(tool.string()), arguments);
        EXPECT_TRUE(process.waitForFinished(60'000)) << "tolvex-skin did not end";
        return {process.exitCode(), process.readAllStandardOutput().toStdString()};
    }
    QString file(const std::string& name, const std::string& bytes) {
        write_file(m_folder / name, bytes);
        return QString::fromStdString((m_folder / name).string());
    }

    TempFolder m_folder;
};

TEST_F(SkinTool, ReportsACompleteSkinAndWhatASparseOneFellBackOn) {
    const Ran complete = run({file("Cool_Skin.wsz", make_zip(complete_skin_entries()))});
    EXPECT_EQ(complete.code, 0);
    EXPECT_TRUE(complete.out.starts_with("classic \"Cool Skin\": sheets 12/12, sprites 159/159, slider strips 3/3, "))
        << complete.out;
    EXPECT_NE(complete.out.find("; fell back on nothing\n"), std::string::npos) << complete.out;

    TestImage main{275, 116, std::vector<std::uint32_t>(275 * 116, 0x203040)};
    const Ran sparse =
        run({file("bare.zip", make_zip({ZipEntrySpec{"Bare/MAIN.BMP", write_image(main, ImageFormat::Bmp8)}}))});
    EXPECT_EQ(sparse.code, 0);
    EXPECT_TRUE(sparse.out.starts_with("classic \"bare\": sheets 1/12, ")) << sparse.out;
    EXPECT_NE(sparse.out.find("regions none, colours 24 built in, font none; fell back on titlebar.bmp cbuttons.bmp"),
              std::string::npos)
        << sparse.out;
    EXPECT_NE(sparse.out.find("visualiser colours playlist colours text.bmp numbers.bmp\n"), std::string::npos)
        << sparse.out;
}

TEST_F(SkinTool, ReportsAModernSkinThroughItsLoader) {
    const Ran modern = run({file("Deck.wal", make_zip({ZipEntrySpec{"Deck/skin.xml", R"(<WinampAbstractionLayer>
<skininfo><name>Deck Deluxe</name></skininfo><container id="main"/><scripts><script file="a.maki"/></scripts>
</WinampAbstractionLayer>)"},
                                                       ZipEntrySpec{"Deck/a.maki", "FG"}}))});
    EXPECT_EQ(modern.code, 0);
    EXPECT_TRUE(modern.out.starts_with(
        "modern \"Deck\": \"Deck Deluxe\", containers 1, group definitions 18, bitmaps 28, images 23, "
        "scripts 1, files 1, preview no; built: containers 1 (1 shown), layouts 0, objects 0, scripts loaded 0, "
        "script errors 1, first: "))
        << modern.out;

    // An archive with a skin.xml is a modern skin even when it also holds a classic main.bmp, as the
    // installer takes it.
    TestImage main{275, 116, std::vector<std::uint32_t>(275 * 116, 0x203040)};
    const Ran both =
        run({file("Both.wal", make_zip({ZipEntrySpec{"skin.xml", "<WinampAbstractionLayer/>"},
                                        ZipEntrySpec{"main.bmp", write_image(main, ImageFormat::Bmp8)}}))});
    EXPECT_EQ(both.code, 0);
    EXPECT_TRUE(both.out.starts_with("modern \"Both\": \"Modern skin\"")) << both.out;
}

std::string modern_skin(std::string_view layouts, const std::vector<std::uint8_t>& script = {}) {
    std::vector<ZipEntrySpec> entries{
        ZipEntrySpec{"skin.xml",
                     "<WinampAbstractionLayer><skininfo><name>Panel</name></skininfo><elements>"
                     "<bitmap id=\"face\" file=\"face.png\"/></elements>" +
                         std::string(layouts) + "</WinampAbstractionLayer>"},
        ZipEntrySpec{"face.png",
                     write_image(TestImage{6, 4, std::vector<std::uint32_t>(24, 0x3060C0)}, ImageFormat::Png)},
    };
    if (!script.empty())
        entries.push_back(ZipEntrySpec{"s.maki", std::string(script.begin(), script.end())});
    return make_zip(entries);
}

TEST_F(SkinTool, BuildsRunsAndRendersAModernSkin) {
    const QString panel = file("Panel.wal", modern_skin(R"(<container id="main"><layout id="normal" w="12" h="8">
<layer x="2" y="2" w="6" h="4" image="face"/><text x="0" y="0" w="12" h="8" text="hi"/></layout></container>)"));
    const Ran report = run({panel});
    EXPECT_EQ(report.code, 0);
    EXPECT_NE(
        report.out.find("; built: containers 1 (1 shown), layouts 1, objects 3, scripts loaded 0, script errors 0\n"),
        std::string::npos)
        << report.out;

    const QString out = QString::fromStdString((m_folder / "panel.png").string());
    const Ran ran = run({panel, "--render", out, "--ticks", "50", "--scale", "2"});
    ASSERT_EQ(ran.code, 0) << ran.out;
    const QImage picture(out);
    ASSERT_EQ(picture.size(), QSize(24, 16));
    EXPECT_EQ(picture.pixelColor(6, 6), QColor(0x30, 0x60, 0xC0));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);  // a system-font text has no picture here

    // A script that never ends is cut off by the engine's guard and reported; the picture is still drawn.
    const auto endless = assemble_maki_or_fail(R"(
        class System
        var sys System listen
        event sys onScriptLoaded start
        start: jmp start
    )");
    const QString stuck = file("Stuck.wal", modern_skin(R"(<container id="main"><layout id="normal" w="6" h="4"
background="face"><script file="s.maki"/></layout></container>)",
                                                        endless));
    const Ran stuck_report = run({stuck, "--render", out, "--ticks", "3"});
    EXPECT_EQ(stuck_report.code, 0) << stuck_report.out;
    EXPECT_NE(stuck_report.out.find("scripts loaded 1, script errors 1, first: "), std::string::npos)
        << stuck_report.out;
    // --errors lists each error kept on a line of its own after the report.
    const Ran listed = run({stuck, "--ticks", "3", "--errors"});
    EXPECT_EQ(listed.code, 0) << listed.out;
    EXPECT_NE(listed.out.find("\nscript error: s.maki: "), std::string::npos) << listed.out;

    const Ran hidden = run({file("Hidden.wal", modern_skin(R"(<container id="main" default_visible="0">
<layout id="normal" w="6" h="4" background="face"/></container>)")),
                            "--render", out});
    EXPECT_EQ(hidden.code, 1);
    EXPECT_TRUE(hidden.out.ends_with("error: no container is shown\n")) << hidden.out;
    EXPECT_EQ(run({panel, "--ticks", "-1"}).code, 2);
    EXPECT_EQ(run({panel, "--ticks", "100001"}).code, 2);
}

TEST_F(SkinTool, FilesThatAreNoClassicSkinsGiveTheReadersError) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string out;
    };
    const Case cases[] = {
        {"Deck.wal", make_zip({ZipEntrySpec{"Deck/skin.xml", "<a v='" + std::string(70'000, 'v') + "'/>"}}),
         "error: modern \"Deck\": an attribute value or text run is longer than 64 KiB\n"},
        {"empty.wsz", make_zip({ZipEntrySpec{"readme.txt", "hi"}}), "error: no main.bmp\n"},
        {"cut.wsz", make_zip(complete_skin_entries()).substr(0, 5000), ""},
        {"text.wsz", std::string("\0\xff\xfe text", 8), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = run({file(c.name, c.bytes)});
        EXPECT_EQ(ran.code, 1);
        if (c.out.empty())
            EXPECT_TRUE(ran.out.starts_with("error: not a zip archive (")) << ran.out;
        else
            EXPECT_EQ(ran.out, c.out);
    }
    const Ran missing = run({QString::fromStdString((m_folder / "missing.wsz").string())});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "error: No such file or directory\n");
    EXPECT_EQ(run({}).code, 2);
    EXPECT_EQ(run({"a.wsz", "--scale", "0"}).code, 2);
    EXPECT_EQ(run({"a.wsz", "--frobnicate"}).code, 2);
}

TEST_F(SkinTool, AFileOverTheSizeCapIsNotRead) {
    const QString huge = file("huge.wsz", "");
    std::filesystem::resize_file(huge.toStdString(), 64ull * 1024 * 1024 + 1);
    const Ran ran = run({huge});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.out, "error: the file is larger than 64 MiB\n");
}

// The coded skin's pixel at a skin point of the picture (its centre at the scale): the sheet and the
// sheet's pixel it came from, as (sheet << 20) | (x << 10) | y.
std::uint32_t coded_at(const QImage& picture, int scale, int x, int y) {
    const QColor c = picture.pixelColor(int((x + 0.5) * scale), int((y + 0.5) * scale));
    const auto r = std::uint32_t(c.red());
    const auto g = std::uint32_t(c.green());
    const auto b = std::uint32_t(c.blue());
    return (b >> 4) << 20 | (r | ((b >> 2) & 3) << 8) << 10 | (g | (b & 3) << 8);
}

constexpr std::uint32_t sheet_point(skins::Sheet sheet, std::uint32_t x, std::uint32_t y) {
    return std::uint32_t(sheet) << 20 | x << 10 | y;
}

TEST_F(SkinTool, RendersTheThreeWindowsAsThePlayerPaintsThem) {
    const QString skin = file("Coded.wsz", make_zip(complete_skin_entries()));
    const QString out = QString::fromStdString((m_folder / "coded.png").string());
    const Ran ran = run({skin, "--render", out, "--scale", "3"});
    ASSERT_EQ(ran.code, 0) << ran.out;
    const QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(picture.size(), QSize(275 * 3, (116 + 116 + 232) * 3));
    using skins::Sheet;
    // Buttons, toggles and sliders at rest, each from its own sprite: play, shuffle off, the volume thumb
    // at 0.8, an equalizer band's thumb at 0 dB.
    EXPECT_EQ(coded_at(picture, 3, 50, 97), sheet_point(Sheet::CButtons, 23 + 11, 9));
    EXPECT_EQ(coded_at(picture, 3, 187, 96), sheet_point(Sheet::ShuffleRepeat, 28 + 23, 7));
    EXPECT_EQ(coded_at(picture, 3, 107 + 43 + 7, 63), sheet_point(Sheet::Volume, 15 + 7, 422 + 5));
    EXPECT_EQ(coded_at(picture, 3, 78 + 1 + 5, 116 + 38 + 26 + 5), sheet_point(Sheet::EqMain, 0 + 5, 164 + 5));
    // The digits and the marquee's text are drawn over the main bitmap (sheets of their own).
    EXPECT_NE(coded_at(picture, 3, 48 + 4, 26 + 6) >> 20, std::uint32_t(Sheet::Main));
    bool text = false;
    for (int x = 111; x < 111 + 40 && !text; ++x)
        text = coded_at(picture, 3, x, 29) >> 20 != std::uint32_t(Sheet::Main);
    EXPECT_TRUE(text) << "no marquee text";
    // The main window's outline (region.txt) cuts its top corners; the editor below is whole.
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_GT(picture.pixelColor(10 * 3, 10 * 3).alpha(), 0);
    EXPECT_GT(picture.pixelColor(0, (116 + 116 + 100) * 3).alpha(), 0);
}

}  // namespace
}  // namespace tolvex::testing
