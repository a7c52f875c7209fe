// Fonts registered from file bytes: a real TrueType file gives its family, the same bytes share one
// registration that ends with its last holder, garbage bytes are refused with a text and the next font
// still registers, and a font of a family the interface draws with is refused.

#include "framework/ui/text/font_registry.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace framework::ui {
namespace {

std::optional<std::string> font_file(const char* name) {
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/"}) {
        std::ifstream in(std::string(folder) + name, std::ios::binary);
        if (in)
            return std::string(std::istreambuf_iterator<char>(in), {});
    }
    return std::nullopt;
}

TEST(FontRegistry, BytesRegisterOncePerContentUntilTheLastHolderLetsGo) {
    const auto serif = font_file("DejaVuSerif.ttf");
    ASSERT_TRUE(serif) << "fonts-dejavu-core (scripts/setup.sh) provides DejaVuSerif.ttf";
    const std::size_t before = registered_font_count();

    const auto garbage = register_font_bytes("not a font at all");
    ASSERT_FALSE(garbage);
    EXPECT_EQ(garbage.error(), "not a font the platform can read");
    EXPECT_FALSE(register_font_bytes(""));
    const auto first = register_font_bytes(*serif);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->family, "DejaVu Serif");
    const auto again = register_font_bytes(*serif);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(registered_font_count(), before + 1);
    release_font(*first);
    EXPECT_EQ(registered_font_count(), before + 1) << "one holder is left";
    release_font(*again);
    EXPECT_EQ(registered_font_count(), before);
    release_font(*again);  // a lease given back twice changes nothing
    EXPECT_EQ(registered_font_count(), before);
}

TEST(FontRegistry, AFamilyTheInterfaceUsesIsRefused) {
    const QString interface_family = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    const auto sans = font_file("DejaVuSans.ttf");
    if (!sans || interface_family != QStringLiteral("DejaVu Sans"))
        GTEST_SKIP() << "the interface's sans-serif family here is " << interface_family.toStdString();
    const std::size_t before = registered_font_count();
    const auto refused = register_font_bytes(*sans);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the family `DejaVu Sans` is the interface's own");
    EXPECT_EQ(registered_font_count(), before);
}

}  // namespace
}  // namespace framework::ui
