// Which picture addresses the kit loads: where each allowed one comes from and what is loaded, a source
// that must match (a local track's artwork is one of the program's own files), and the canvas loader that
// never reads a refused address.

#include "kit/controls/picture_address.h"

#include "framework/core/data_folder.h"
#include "framework/ui/image/image_store.h"
#include "ui_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvex::kit {
namespace {

namespace fw = framework;

class PictureAddress : public testing::UiTest {
protected:
    // Members are built before this body runs and destroyed after the destructor's body, so both
    // resets happen while `m_data` exists.
    PictureAddress() { fw::core::reset_data_folder_for_tests(); }
    ~PictureAddress() override { fw::core::reset_data_folder_for_tests(); }

    std::string covers() const { return (fw::core::data_folder() / "Covers").string(); }

    tolvex::testing::ScopedDataFolder m_data;
    // A second folder apart from the data folder, for a file that exists but lies outside Covers.
    tolvex::testing::TempFolder m_elsewhere;
};

TEST_F(PictureAddress, an_allowed_address_names_its_source_and_what_to_load) {
    const struct {
        std::string address;
        std::optional<PictureSource> source;  // none: refused
        // For a refused address this column stays empty and is not compared.
        std::string location;
    } cases[] = {
        {"https://img.example.org/a.jpg", PictureSource::Web, "https://img.example.org/a.jpg"},
        {"HTTP://img.example.org:8080/a.jpg", PictureSource::Web, "HTTP://img.example.org:8080/a.jpg"},
        {"https://user@img.example.org/a.jpg", PictureSource::Web, "https://user@img.example.org/a.jpg"},
        {"https://[::1]/a.jpg", PictureSource::Web, "https://[::1]/a.jpg"},
        {covers() + "/ab/cd.jpg", PictureSource::OwnFile, covers() + "/ab/cd.jpg"},
        {"file://" + covers() + "/cd.jpg", PictureSource::OwnFile, covers() + "/cd.jpg"},
        {"https:///etc/passwd", std::nullopt, ""},
        {"https://user@/a.jpg", std::nullopt, ""},
        {"https://:443/a.jpg", std::nullopt, ""},
        {"https://?a", std::nullopt, ""},
        {"https://img.example.org/\n", std::nullopt, ""},
        {"https://img.example.org/" + std::string(4096, 'x'), std::nullopt, ""},
        {covers(), std::nullopt, ""},
        {covers() + "/../storage.json", std::nullopt, ""},
        {"file:///etc/passwd", std::nullopt, ""},
        {"Covers/a.jpg", std::nullopt, ""},
        {"javascript:alert(1)", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto picture = allowed_picture(c.address);
        // The assertion ends the test if the two disagree, so after the `continue` below both
        // optionals are known to hold a value and can be dereferenced.
        ASSERT_EQ(picture.has_value(), c.source.has_value()) << c.address;
        EXPECT_EQ(is_allowed_picture_address(c.address), c.source.has_value()) << c.address;
        if (!picture)
            continue;
        EXPECT_EQ(picture->source, *c.source) << c.address;
        EXPECT_EQ(picture->location, c.location) << c.address;
    }
}

TEST_F(PictureAddress, a_picture_from_another_source_than_expected_is_refused) {
    const std::string own = covers() + "/a.jpg";
    EXPECT_EQ(allowed_picture_from(own, PictureSource::OwnFile), own);
    EXPECT_EQ(allowed_picture_from("file://" + own, PictureSource::OwnFile), own);
    EXPECT_EQ(allowed_picture_from(own, PictureSource::Web), std::nullopt);
    EXPECT_EQ(allowed_picture_from("https://i.example.com/a.jpg", PictureSource::Web), "https://i.example.com/a.jpg");
    EXPECT_EQ(allowed_picture_from("https://i.example.com/a.jpg", PictureSource::OwnFile), std::nullopt);
    // Asking for OwnFile does not make a path the program's own: an absolute path outside Covers
    // is refused here too.
    EXPECT_EQ(allowed_picture_from("/etc/passwd", PictureSource::OwnFile), std::nullopt);
}

TEST_F(PictureAddress, the_canvas_loader_reads_only_allowed_pictures) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const std::string inside = covers() + "/a.png";
    const std::string outside = (m_elsewhere / "secret.png").string();
    // QImage::save() does not create missing folders, so Covers must exist before the picture is
    // written.
    std::filesystem::create_directories(covers());
    ASSERT_TRUE(picture.save(QString::fromStdString(inside)));
    // The outside file is a real, readable picture, so its absence from the results comes from its
    // address and not from a failed load.
    ASSERT_TRUE(picture.save(QString::fromStdString(outside)));

    bool outside_delivered = false;
    // The refused picture is asked for first, so its request has been made before the wait for the
    // allowed one begins.
    load_allowed_picture(outside, [&](QImage) { outside_delivered = true; });
    std::optional<QImage> delivered;
    load_allowed_picture(inside, [&](QImage image) { delivered = std::move(image); });
    // The picture may arrive after the call returns, so the test waits for it. Stopping here on
    // failure also protects the dereference in the next check.
    ASSERT_TRUE(h.wait_until([&] { return delivered.has_value(); }));
    EXPECT_EQ(delivered->size(), QSize(8, 8));
    // The refused file was never asked for: only the allowed one is in the image store.
    EXPECT_FALSE(outside_delivered);
    EXPECT_EQ(fw::ui::cached_image_count(), 1u);
    // The count above is exact, so the entry this test added is taken out again and cannot add to
    // a later count.
    fw::ui::forget_image(inside);
}

}  // namespace
}  // namespace tolvex::kit
