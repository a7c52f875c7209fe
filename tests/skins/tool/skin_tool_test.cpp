// tolvex-skin run as a program on generated files: the one-line report of a complete and of a sparse
// skin and of a modern one, the errors of a modern skin and of files that are no skins (exit 1), a file past the size
// cap, bad arguments (exit 2), and --render's picture of the three windows at a scale.

#include "skins/support/skin_fixture.h"
#include "support/temp_folder.h"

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
    EXPECT_EQ(modern.out,
              "modern \"Deck\": \"Deck Deluxe\", containers 1, group definitions 14, bitmaps 28, images 23, "
              "scripts 1, files 1, preview no\n");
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

TEST_F(SkinTool, RendersTheThreeWindowsAtTheScale) {
    const QString skin = file("Pretty.wsz", presentable_skin(210, "Pretty"));
    const QString out = QString::fromStdString((m_folder / "pretty.png").string());
    const Ran ran = run({skin, "--render", out, "--scale", "3"});
    ASSERT_EQ(ran.code, 0) << ran.out;
    const QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 275 * 3);
    EXPECT_EQ(picture.height(), 116 * 3 * 3);
    // Each window has pixels of its own, not an empty canvas.
    for (int window = 0; window < 3; ++window)
        EXPECT_GT(picture.pixelColor(275 * 3 / 2, (116 * window + 60) * 3).alpha(), 0) << "window " << window;
}

}  // namespace
}  // namespace tolvex::testing
