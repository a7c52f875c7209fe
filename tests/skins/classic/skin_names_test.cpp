// The stored-name rules: kind by extension, the display name's ending loop, and the label.

#include "skins/classic/skin_names.h"

#include <gtest/gtest.h>

namespace tolvex::skins {
namespace {

struct NameCase {
    std::string_view name;
    SkinKind kind;
    std::string_view display;
    std::string_view label;
};

TEST(SkinNames, KindDisplayNameAndLabel) {
    // The kind goes by the last extension alone, in either case: "deck.wal.zip" ends in .zip and
    // is classic. The display name drops known endings one after another, so "Cool.wsz.zip" loses
    // .zip, then .wsz. An ending is kept if nothing would be left, as with ".wsz", and "wal"
    // without a dot is no ending. The label then turns underscores into spaces.
    const NameCase cases[] = {
        {"My_Blue_Skin.wsz", SkinKind::Classic, "My_Blue_Skin", "My Blue Skin"},
        {"Plain.wsz", SkinKind::Classic, "Plain", "Plain"},
        {"Cool.wsz.zip", SkinKind::Classic, "Cool", "Cool"},
        {"LOUD.WSZ", SkinKind::Classic, "LOUD", "LOUD"},
        {"Modern.WAL", SkinKind::Modern, "Modern", "Modern"},
        {"deck.wal.zip", SkinKind::Classic, "deck", "deck"},
        {".wsz", SkinKind::Classic, ".wsz", ".wsz"},
        {"a..wsz", SkinKind::Classic, "a.", "a."},
        {"notes.txt", SkinKind::Classic, "notes.txt", "notes.txt"},
        {"x.wsa", SkinKind::Classic, "x.wsa", "x.wsa"},
        {"wal", SkinKind::Classic, "wal", "wal"},
        {"", SkinKind::Classic, "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(skin_kind_by_extension(c.name), c.kind);
        EXPECT_EQ(skin_display_name(c.name), c.display);
        EXPECT_EQ(skin_label(c.name), c.label);
    }
}

}  // namespace
}  // namespace tolvex::skins
