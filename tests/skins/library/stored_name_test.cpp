// The stored name of an installed file: extension rules, the display name, and the counter that keeps it
// free among the installed files.

#include "skins/library/skin_install.h"

#include <gtest/gtest.h>

namespace tolvex::skins {
namespace {

TEST(StoredSkinName, Table) {
    const std::vector<SkinEntry> installed = {{"Foo.wsz", "Foo"}, {"Foo 2.wsz", "Foo 2"}, {"Bar.wsz", "Bar"}};
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Cool_Skin.zip", "Cool_Skin.wsz"},
        {"Cool.wsz.zip", "Cool.wsz"},
        {"Skin", "Skin.wsz"},
        {"Skin.WSZ", "Skin.WSZ"},
        {"Deck.wal", "Deck.wal"},
        {"Foo.wsz", "Foo 3.wsz"},
        {"foo.wsz", "foo.wsz"},
        {"Bar.zip", "Bar 2.wsz"},
        {"C:\\Skins\\Night.wsz", "Night.wsz"},
        {"/home/u/skins/Day.wsz", "Day.wsz"},
        {".wsz", "skin.wsz"},
        {".zip", "skin.wsz"},
        {"", "skin.wsz"},
        {"folder/", "folder.wsz"},
        {"bad\xff.wsz", "skin.wsz"},
        {"My.Skin", "My.Skin.wsz"},
        {"Tape.bmp", "Tape.bmp.wsz"},
    };
    for (const auto& [name, stored] : cases)
        EXPECT_EQ(stored_skin_name(name, installed), stored) << name;
}

}  // namespace
}  // namespace tolvex::skins
