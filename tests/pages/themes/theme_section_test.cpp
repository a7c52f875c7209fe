// The theme section: nine preset cards and choosing one, the saved themes' section and its heading coming
// and going without rebuilding the presets, customizing a preset, deleting saved themes (active, origin,
// neither) with their images on disk, the editor's hex field, tint label and saving under a default name,
// the working palette across a language change and an import, Share and Import, and "Surprise me"; and in
// every preset the editor's tracks, segments and grooves clearly apart from what they lie on.

#include "pages/themes/theme_section.h"

#include "backdrops/backdrops_store.h"
#include "framework/core/data_folder.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "framework/ui/controls/colour_picker.h"
#include "framework/ui/controls/value_slider.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/text/text_block.h"
#include "framework/ui/text_input/text_input.h"
#include "framework/ui/theme/theme.h"
#include "framework/ui/theme/theme_state.h"
#include "kit/choice/choice_track.h"
#include "pages/frame/page_fixture.h"
#include "pages/themes/theme_editor.h"
#include "pages/themes/theme_gallery.h"
#include "pages/themes/theme_preview.h"
#include "settings/settings_writers.h"
#include "settings/theme_writers.h"
#include "support/temp_folder.h"
#include "themes/colour.h"
#include "themes/contrast.h"
#include "themes/default_theme.h"
#include "themes/hex_colour.h"
#include "themes/oklab_mix.h"
#include "themes/presets.h"
#include "themes/theme_resolution.h"

#include <QLineEdit>

#include <regex>

namespace tolvex::pages::testing {
namespace {

using fw::testing::by_class;
using namespace std::chrono_literals;

// The palette is THEME_PRESETS[3] for each theme built here, so two calls with the same image give
// equal palettes. The deletion test relies on this to compare a palette with a freshly built copy.
themes::Saved saved_theme(const std::string& id, const std::string& name, std::optional<std::string> image = {}) {
    themes::Saved saved{id, name, themes::preset_palette(themes::THEME_PRESETS[3])};
    if (image)
        saved.palette.backdrop = themes::Backdrop{*image, 0.5f};
    return saved;
}

// The options reach PageTest through the constructor, so a derived fixture can choose another
// window width; tests that don't care get 1200 by 2400.
class ThemeSectionTest : public PageTest {
protected:
    explicit ThemeSectionTest(fw::testing::HarnessOptions options = {.width = 1200, .height = 2400})
        : PageTest(options) {}

    // Must run first in a test: the stores have to exist before the page is mounted and before
    // current() reads them. The random source is replaced by one that fills the bytes with zeros,
    // so "Surprise me" gives the same palette on each run.
    void show() {
        init_stores();
        backdrops::init();
        mount_page([] {
            return theme_section(
                {.random = [](std::span<std::uint8_t> bytes) { std::ranges::fill(bytes, std::uint8_t{0}); }});
        });
        h.advance(1000ms);
    }
    // Reads without subscribing and returns a copy, so a test can hold the result as a snapshot
    // and compare it after later changes.
    settings::Settings current() { return settings::use_settings_ctx().get_untracked(); }
    // The settings as written to storage, not as held in memory; empty text if nothing was stored
    // yet. Comparing both shows whether a change was also saved.
    std::string stored_settings() { return memory().get("tolvex.settings").value_or(""); }
    fw::desktop::FakeDesktopBackend& desktop() {
        // The cast is unchecked and holds only while the fixture's backend is the fake one, which
        // records clipboard writes.
        return static_cast<fw::desktop::FakeDesktopBackend&>(m_backend->backend());
    }
    // Four rounds of settling and then 500 ms, two seconds of harness time in all, so that work
    // started by one round can finish in a later one before files or styles are examined.
    void settle_all() {
        for (int turn = 0; turn < 4; ++turn) {
            h.settle();
            h.advance(500ms);
        }
    }
    std::filesystem::path backdrops_folder() { return fw::core::data_folder() / "Backdrops"; }
    // Creates the folder first, which does no harm if it exists. The content is a single "x" and
    // no real picture, since has_backdrop asks only whether the file is there.
    void put_backdrop(const std::string& name) {
        std::filesystem::create_directories(backdrops_folder());
        tolvex::testing::write_file(backdrops_folder() / name, "x");
    }
    bool has_backdrop(const std::string& name) { return std::filesystem::exists(backdrops_folder() / name); }
    // The colour a picker's trigger shows as text ("#FF0000").
    bool trigger_shows(const std::string& field, const std::string& text) {
        // Both conditions must hold for the same element, so the same code shown for another
        // colour field does not count.
        return h.find_first(by_test_id(colour_text_test_id(field)) && fw::testing::by_text(text)).has_value();
    }
    // Opens a colour's picker and returns its hex field.
    fw::ui::Element open_hex_field(const std::string& field) {
        // The hex field is looked up by its class alone, not by the colour's name, so the picker
        // has to be open before the lookup.
        press(colour_trigger_test_id(field));
        h.advance(500ms);
        return h.find(by_class(fw::ui::COLOUR_HEX_CLASS));
    }
    // Replaces the field's text but does not submit it: callers press Enter to have the colour
    // taken. The language test depends on that gap between typed and taken.
    void type_into(fw::ui::Element field, const std::string& text) {
        h.focus(field);
        fw::ui::text_input_editor(field)->clear();
        h.type_text(text);
    }
};

TEST_F(ThemeSectionTest, the_gallery_shows_nine_presets_and_a_press_chooses_one) {
    show();
    const auto cards = h.find_all(by_class(PRESET_CARD_CLASS));
    ASSERT_EQ(cards.size(), 9u);
    EXPECT_TRUE(shows_text("Synthwave"));
    EXPECT_TRUE(shows_text("Neon pink over a purple night."));
    press(preset_card_test_id("synthwave"));
    EXPECT_EQ(current().color_theme, "synthwave");
    // The stored text is searched as well, because a choice that changed only the settings in
    // memory would pass the check before this one.
    EXPECT_NE(stored_settings().find("\"color_theme\":\"synthwave\""), std::string::npos) << stored_settings();
    EXPECT_TRUE(
        fw::ui::has_state(h.find(by_test_id(preset_card_test_id("synthwave"))).states(), fw::ui::State::Selected));
    EXPECT_FALSE(
        fw::ui::has_state(h.find(by_test_id(preset_card_test_id("tolvex"))).states(), fw::ui::State::Selected));
}

TEST_F(ThemeSectionTest, the_saved_section_and_presets_heading_come_and_go_without_rebuilding_the_presets) {
    show();
    // Kept as an element handle: comparing it with a later lookup shows whether the card is still
    // the same element or was built anew.
    const auto first_card = h.find(by_test_id(preset_card_test_id("tolvex")));
    EXPECT_FALSE(h.find_first(by_test_id(PRESETS_HEADING_TEST_ID)).has_value());
    EXPECT_FALSE(shows_text("Your themes"));

    // One saved theme is enough to bring in both the "Your themes" section and the heading over
    // the presets, which is pointless while presets are all there is.
    settings::update_settings([](settings::Settings& s) { s.saved_themes.push_back(saved_theme("saved-1", "Night")); });
    h.settle();
    EXPECT_TRUE(h.find_first(by_test_id(PRESETS_HEADING_TEST_ID)).has_value());
    EXPECT_TRUE(shows_text("Your themes"));
    EXPECT_TRUE(shows_text("Night"));
    EXPECT_EQ(h.find(by_test_id(preset_card_test_id("tolvex"))), first_card);

    // Another setting saved: the saved section stays as it was.
    const auto saved_card = h.find(by_test_id(saved_card_test_id("saved-1")));
    // The volume lives in the same settings as the saved themes, so this change reaches whatever
    // follows the settings; the saved card must still be the same element afterwards.
    settings::set_volume_setting(0.2f);
    h.settle();
    EXPECT_EQ(h.find(by_test_id(saved_card_test_id("saved-1"))), saved_card);

    // Emptying the list takes both headings away again, and the preset card must have survived the
    // removal as it did the arrival.
    settings::update_settings([](settings::Settings& s) { s.saved_themes.clear(); });
    h.settle();
    EXPECT_FALSE(h.find_first(by_test_id(PRESETS_HEADING_TEST_ID)).has_value());
    EXPECT_FALSE(shows_text("Your themes"));
    EXPECT_EQ(h.find(by_test_id(preset_card_test_id("tolvex"))), first_card);
}

TEST_F(ThemeSectionTest, customizing_heavy_metal_stores_its_palette_without_origin_and_opens_the_editor) {
    show();
    // An origin is set beforehand so that the later check shows customizing a preset clears it. A
    // palette that starts from a preset must not count as an edit of a saved theme.
    settings::update_settings([](settings::Settings& s) { s.custom_origin = "saved-x"; });
    press(preset_customize_test_id("heavy-metal"));
    h.advance(500ms);
    const settings::Settings s = current();
    EXPECT_EQ(s.color_theme, "custom");
    EXPECT_EQ(s.custom_theme, themes::preset_palette(*themes::find_preset("heavy-metal")));
    EXPECT_FALSE(s.custom_origin.has_value());
    EXPECT_TRUE(shows_text("Save this theme to keep it with the presets."));
    EXPECT_TRUE(trigger_shows("accent", "#FF0000"));
}

// A custom theme was kept from earlier; a preset picked now is the palette in use, so the editor starts
// from it and the first edit changes that preset's colours, not the kept custom theme's.
TEST_F(ThemeSectionTest, the_first_edit_after_picking_a_preset_starts_from_that_preset) {
    // Two presets are needed here: Heavy Metal becomes the kept custom theme, then Synthwave is
    // picked over it, so the two possible starting points of the editor differ.
    show();
    press(preset_customize_test_id("heavy-metal"));
    h.advance(500ms);
    h.press(h.find(fw::testing::by_text("Themes")));
    h.advance(500ms);
    press(preset_card_test_id("synthwave"));
    h.advance(500ms);
    ASSERT_EQ(current().color_theme, "synthwave");
    // Picking a preset changes color_theme and leaves custom_theme alone. Without this state the
    // test could not tell which palette the editor started from.
    ASSERT_EQ(current().custom_theme, themes::preset_palette(*themes::find_preset("heavy-metal")));

    h.press(h.find(fw::testing::by_text("Custom")));
    h.advance(500ms);
    themes::Palette expected = themes::preset_palette(*themes::find_preset("synthwave"));
    // The preset's text is parsed and written again because the trigger shows upper-case digits,
    // while a palette may hold lower-case ones, as "#3366cc" in the import test.
    EXPECT_TRUE(
        trigger_shows("accent", themes::hex_colour_text(themes::parse_hex_colour_or_fallback(expected.accent))));
    type_into(open_hex_field("accent"), "0EA5E9");
    h.key("Enter");
    h.settle();
    // Only the accent is changed in the expected palette, so comparing the whole palette proves
    // that the gradient, surface, tint and the rest came from Synthwave too.
    expected.accent = "#0EA5E9";
    EXPECT_EQ(current().color_theme, "custom");
    EXPECT_EQ(current().custom_theme, expected);
}

TEST_F(ThemeSectionTest, deleting_a_saved_theme_keeps_the_look_clears_the_origin_and_cleans_up_images) {
    // One deletion of "saved-a" from a given starting state. The flag custom_is_deleted_palette
    // also decides the fate of custom.png: once the custom theme takes over the deleted palette,
    // nothing names that file any more.
    struct Case {
        const char* name;
        std::string color_theme;
        std::optional<std::string> origin;
        std::string expected_theme;
        bool custom_is_deleted_palette;
        std::optional<std::string> expected_origin;
        bool deleted_image_stays;
    };
    // In "active" the deleted theme is in use, so its palette moves into the custom theme and
    // color_theme becomes "custom"; a.png is still needed and stays. In "origin" only the link to
    // the deleted theme is dropped. In "neither" the origin points to saved-b and must be kept. In
    // these last two a.png has no user left and goes.
    const Case cases[] = {
        {"active", "saved-a", std::nullopt, "custom", true, std::nullopt, true},
        {"origin", "synthwave", std::string("saved-a"), "synthwave", false, std::nullopt, false},
        {"neither", "synthwave", std::string("saved-b"), "synthwave", false, std::string("saved-b"), false},
    };
    show();
    for (const Case& c : cases) {
        // Written anew for each case, since the case before it has removed either a.png or
        // custom.png.
        put_backdrop("a.png");
        put_backdrop("b.png");
        put_backdrop("custom.png");
        // Another preset, image and opacity than saved_theme uses, so the check at the end can
        // tell a kept custom palette from one taken over from the deleted theme.
        themes::Palette custom = themes::preset_palette(themes::THEME_PRESETS[6]);
        custom.backdrop = themes::Backdrop{"custom.png", 0.35f};
        settings::update_settings([&](settings::Settings& s) {
            // Two entries share the id "saved-a". Deletion goes by id and must remove both,
            // leaving one theme out of three; the twin has no image, so it cannot be what keeps
            // a.png on disk.
            s.saved_themes = {saved_theme("saved-a", "A", "a.png"), saved_theme("saved-b", "B", "b.png"),
                              saved_theme("saved-a", "A twin")};
            s.color_theme = c.color_theme;
            s.custom_origin = c.origin;
            s.custom_theme = custom;
        });
        h.settle();
        // The argument is a newly built copy, not the entry in the list, so deletion cannot depend
        // on being handed that very object.
        delete_saved_theme(saved_theme("saved-a", "A", "a.png"));
        // The image files are examined right after this, so the cleanup needs time to finish
        // first.
        settle_all();
        const settings::Settings s = current();
        ASSERT_EQ(s.saved_themes.size(), 1u) << c.name;
        EXPECT_EQ(s.saved_themes[0].id, "saved-b") << c.name;
        EXPECT_EQ(s.color_theme, c.expected_theme) << c.name;
        EXPECT_EQ(s.custom_origin, c.expected_origin) << c.name;
        if (c.custom_is_deleted_palette)
            EXPECT_EQ(s.custom_theme, saved_theme("saved-a", "A", "a.png").palette) << c.name;
        else
            EXPECT_EQ(s.custom_theme, custom) << c.name;
        EXPECT_EQ(has_backdrop("a.png"), c.deleted_image_stays) << c.name;
        // saved-b still names b.png in each of the cases, so cleanup must never reach it.
        EXPECT_TRUE(has_backdrop("b.png")) << c.name;
        EXPECT_EQ(has_backdrop("custom.png"), !c.custom_is_deleted_palette) << c.name;
        EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Info, "Deleted “A”."})) << c.name;
    }
}

TEST_F(ThemeSectionTest, the_editor_takes_a_hex_colour_shows_the_tint_and_saves_under_a_default_name) {
    show();
    press(preset_customize_test_id("synthwave"));
    h.advance(500ms);
    // The label shows the tint, a fraction from 0 to 1, as a percentage: the 0.3 set below reads
    // "30%".
    EXPECT_TRUE(shows_text("55%"));
    // Changed through the settings and not by the slider, which shows that the label follows the
    // stored palette. custom_theme holds a value here because customizing a preset has just set
    // it.
    settings::update_settings([](settings::Settings& s) { s.custom_theme->tint = 0.3f; });
    h.settle();
    EXPECT_TRUE(shows_text("30%"));

    const auto field = open_hex_field("accent");
    // Typed without the leading "#"; the stored colour has it.
    type_into(field, "0EA5E9");
    h.key("Enter");
    h.settle();
    EXPECT_EQ(current().custom_theme->accent, "#0EA5E9");
    EXPECT_NE(stored_settings().find("#0EA5E9"), std::string::npos);
    EXPECT_TRUE(trigger_shows("accent", "#0EA5E9"));
    // Not a colour: the stored one comes back.
    type_into(field, "zz");
    h.key("Enter");
    h.settle();
    // Rejected text does not stay in the box: Enter on "zz" puts the last accepted colour back and
    // leaves the palette as it was.
    EXPECT_EQ(fw::ui::text_input_editor(field)->text(), "#0EA5E9");
    EXPECT_EQ(current().custom_theme->accent, "#0EA5E9");
    h.key("Escape");
    h.advance(500ms);

    press(THEME_SAVE_TEST_ID);
    // Confirmed with no name typed, so the theme gets the numbered default name.
    press(THEME_SAVE_CONFIRM_TEST_ID);
    h.advance(500ms);
    const settings::Settings s = current();
    ASSERT_EQ(s.saved_themes.size(), 1u);
    EXPECT_EQ(s.saved_themes[0].name, "My theme 1");
    // The id differs from run to run, so only its form is checked. regex_match has to cover the
    // whole text: "saved-" and exactly twelve lower-case hex digits.
    EXPECT_TRUE(std::regex_match(s.saved_themes[0].id, std::regex("saved-[0-9a-f]{12}"))) << s.saved_themes[0].id;
    // Saving also makes the new theme the one in use and the origin of further edits. The origin
    // is what brings up the "Editing" line and the button for saving changes.
    EXPECT_EQ(s.color_theme, s.saved_themes[0].id);
    EXPECT_EQ(s.custom_origin, s.saved_themes[0].id);
    EXPECT_EQ(s.saved_themes[0].palette.accent, "#0EA5E9");
    EXPECT_TRUE(shows_text("Editing “My theme 1”. Save to keep the changes in it."));
    EXPECT_TRUE(h.find_first(by_test_id(THEME_SAVE_CHANGES_TEST_ID)).has_value());
    EXPECT_EQ(toasts.seen.back(),
              (tolvex::testing::SeenToast{kit::ToastKind::Success, "Saved “My theme 1” to your themes."}));
}

// The gradient's three colour codes are whole, or left out where the bar has no room: never cut to "#06…".
class GradientCodes : public ThemeSectionTest, public ::testing::WithParamInterface<int> {
protected:
    // GetParam is a static member in GoogleTest, so it may be called here although the
    // WithParamInterface base is constructed only after ThemeSectionTest.
    GradientCodes() : ThemeSectionTest({.width = GetParam(), .height = 2400}) {}
};

TEST_P(GradientCodes, are_whole_or_absent) {
    show();
    press(preset_customize_test_id("synthwave"));
    h.advance(500ms);
    int shown = 0;
    for (const char* field : {"gradient-0", "gradient-1", "gradient-2"}) {
        const fw::ui::Element code = h.find(by_test_id(colour_text_test_id(field)));
        const QRectF box = h.rect(code);
        // A code left out for lack of room has no width or is hidden; either is accepted and not
        // counted.
        if (box.width() == 0 || h.style_of(code).is_hidden())
            continue;
        ++shown;
        // The box must be at least as wide as the text measured without a limit, or the code would
        // be cut. Half a pixel is allowed for rounding in the layout.
        EXPECT_GE(box.width() + 0.5, fw::ui::ElementStore::current().node(code.id()).text->measure({}).width) << field;
    }
    // At 600 and 800 any number of codes from none to three passes. Without this check at 1200,
    // leaving them all out would pass at each width.
    if (GetParam() >= 1200) {
        EXPECT_EQ(shown, 3) << "a wide window has room for the codes";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, GradientCodes, ::testing::Values(600, 800, 1200));

// The name box opens empty and takes the focus, so a name typed and Enter save at once; the next
// opening is empty again.
TEST_F(ThemeSectionTest, enter_in_the_name_box_saves_under_the_typed_name) {
    show();
    press(preset_customize_test_id("synthwave"));
    h.advance(500ms);
    press(THEME_SAVE_TEST_ID);
    h.advance(500ms);
    QLineEdit* editor = fw::ui::text_input_editor(h.find(by_test_id(THEME_SAVE_NAME_TEST_ID)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "");
    // Focus has to be in the box already, because the name is typed next without focusing
    // anything.
    EXPECT_EQ(h.focused(), h.find(by_test_id(THEME_SAVE_NAME_TEST_ID)));
    h.type_text("Night drive");
    h.key("Enter");
    h.advance(500ms);
    const settings::Settings s = current();
    ASSERT_EQ(s.saved_themes.size(), 1u);
    EXPECT_EQ(s.saved_themes[0].name, "Night drive");
    EXPECT_FALSE(h.find_first(by_test_id(THEME_SAVE_NAME_TEST_ID)).has_value()) << "the box closed";

    // The first box closed on saving, so the field and its editor are looked up again; the earlier
    // editor pointer belongs to the closed box.
    press(THEME_SAVE_TEST_ID);
    h.advance(500ms);
    EXPECT_EQ(fw::ui::text_input_editor(h.find(by_test_id(THEME_SAVE_NAME_TEST_ID)))->text(), "");
}

TEST_F(ThemeSectionTest, the_triggers_wear_their_colours_and_a_gradient_stop_changes_alone_on_its_bar) {
    show();
    press(preset_customize_test_id("tolvex"));
    h.advance(500ms);
    const themes::Palette before = *current().custom_theme;
    // Turns a palette's hex text into the interface's own colour type, with its alpha scaled: 0.14
    // gives the accent at 14 percent, as the trigger's background wears it.
    const auto colour_of = [](const std::string& text, float alpha) {
        const themes::Rgba c = themes::to_rgba(themes::parse_hex_colour_or_fallback(text));
        return fw::ui::Rgba{c.r, c.g, c.b, c.a * alpha};
    };
    // The colours pass through conversions between colour spaces, so they are compared with a
    // tolerance. At 0.001 it is smaller than one 8-bit step, 1/255 or about 0.0039, so a
    // neighbouring hex value still fails.
    const auto near = [](fw::ui::Rgba a, fw::ui::Rgba b) {
        return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
               std::abs(a.a - b.a) < 1e-3f;
    };
    const auto trigger = h.find(by_test_id(colour_trigger_test_id("accent")));
    EXPECT_FLOAT_EQ(float(h.rect(trigger).height()), 36.0f);
    EXPECT_TRUE(near(h.style_of(trigger).background, colour_of(before.accent, 0.14f)));
    EXPECT_TRUE(trigger_shows("accent", themes::hex_colour_text(themes::parse_hex_colour_or_fallback(before.accent))));

    // Looks up the bar and reads its gradient on each call, so the same lambda gives the new stops
    // after the edit below.
    const auto bar_stops = [&] {
        std::vector<fw::ui::Rgba> stops;
        for (const auto& stop : h.style_of(h.find(by_test_id(THEME_GRADIENT_BAR_TEST_ID))).gradient.value().stops)
            stops.push_back(stop.colour);
        return stops;
    };
    ASSERT_EQ(bar_stops().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(bar_stops()[i], colour_of(before.gradient[i], 1.0f))) << i;

    const auto field = open_hex_field("gradient-1");
    type_into(field, "112233");
    h.key("Enter");
    h.settle();
    // Comparing the whole palette shows that the edit touched the middle stop and neither its
    // neighbours nor the accent.
    themes::Palette expected = before;
    expected.gradient[1] = "#112233";
    EXPECT_EQ(*current().custom_theme, expected);
    EXPECT_TRUE(near(bar_stops()[1], colour_of("#112233", 1.0f)));
    EXPECT_TRUE(trigger_shows("gradient-1", "#112233"));

    // Both appearances are previewed, light above dark, whatever the interface shows.
    const auto previews = h.find_all(by_class(THEME_PREVIEW_CLASS));
    // Previews elsewhere on the page can carry the same class, so only those lying wholly inside
    // the editor's preview box are counted.
    const auto in_editor = std::ranges::count_if(previews, [&](const fw::ui::Element& preview) {
        return h.rect(h.find(by_test_id(THEME_PREVIEWS_TEST_ID))).contains(h.rect(preview));
    });
    EXPECT_EQ(in_editor, 2);
    EXPECT_TRUE(shows_text("Light"));
    EXPECT_TRUE(shows_text("Dark"));
}

TEST_F(ThemeSectionTest, a_tint_drag_sets_the_settings_at_each_step_and_stores_once_at_release) {
    show();
    press(preset_customize_test_id("studio"));
    h.advance(500ms);
    // Counts how often the settings change: the effect reads them through the context, which
    // subscribes it, and then runs again after a change.
    int changes = 0;
    (void)fw::reactive::create_effect([&changes] {
        (void)settings::use_settings_ctx().with([](const settings::Settings& s) { return s.custom_theme; });
        ++changes;
    });
    // Reset here because an effect runs once when it is created, and that run is not a change made
    // by the drag.
    changes = 0;
    const std::uint64_t writes_before = memory().writes();
    const QRectF track = h.rect(h.find(by_test_id(THEME_TINT_SLIDER_TEST_ID)));
    const float y = float(track.center().y());
    // Eleven positions 1/10 of the track apart, from just inside the start: ten moves, ten values.
    h.drag(QPointF(track.left() + 1, y), QPointF(track.right() - 1, y), 10);
    h.settle();
    EXPECT_GE(changes, 10);
    // The moves change only the settings in memory; storage gets one write, at release. Writing at
    // each step would make this ten or more.
    EXPECT_EQ(memory().writes(), writes_before + 1);
    // The drag stops one pixel short of the track's end, and that must still give the full tint.
    EXPECT_FLOAT_EQ(current().custom_theme->tint, 1.0f);
    EXPECT_TRUE(shows_text("100%"));
}

TEST_F(ThemeSectionTest, a_drag_on_the_pickers_area_previews_live_and_stores_once_at_the_end) {
    show();
    press(preset_customize_test_id("tolvex"));
    h.advance(500ms);
    press(colour_trigger_test_id("accent"));
    h.advance(500ms);
    int changes = 0;
    (void)fw::reactive::create_effect([&changes] {
        (void)settings::use_settings_ctx().with([](const settings::Settings& s) { return s.custom_theme; });
        ++changes;
    });
    // Opening the picker and creating the effect lie before this point, so only what the drag
    // causes is counted.
    changes = 0;
    const std::uint64_t writes_before = memory().writes();
    const QRectF area = h.rect(h.find(by_class(fw::ui::COLOUR_AREA_CLASS)));
    // Both ends lie inside the area and differ in both directions, so the moves between them give
    // different colours.
    h.drag(QPointF(area.left() + 10, area.top() + 10), QPointF(area.right() - 1, area.bottom() - 60), 10);
    h.settle();
    EXPECT_GE(changes, 10);
    EXPECT_EQ(memory().writes(), writes_before + 1);
    EXPECT_NE(current().custom_theme->accent, "#7c3aed");
    // The single write has to hold the colour where the drag ended, not one it passed on the way.
    EXPECT_NE(stored_settings().find(current().custom_theme->accent), std::string::npos);
}

TEST_F(ThemeSectionTest, a_language_change_keeps_the_working_palette_and_an_import_replaces_it) {
    show();
    press(preset_customize_test_id("evergreen"));
    h.advance(500ms);
    const auto field = open_hex_field("accent");
    type_into(field, "123456");
    h.settle();  // typed, not yet taken
    // Arrives while the field holds text not yet submitted. Rebuilding the editor on a settings
    // change would lose "123456".
    settings::update_settings([](settings::Settings& s) { s.language = "en"; });
    h.settle();
    EXPECT_EQ(fw::ui::text_input_editor(field)->text(), "123456");
    h.key("Escape");
    h.advance(500ms);

    // The shared form has eight parts: five colours, the tint as a percentage, the corners and the
    // glow. Each value here is set by the text, so the Evergreen palette being edited must give
    // way to it.
    ASSERT_TRUE(
        m_backend->set_clipboard_text("Tolvex theme: #3366CC, #112233, #445566, #778899, #F0F0F0, 45%, round, flat"));
    press(THEME_IMPORT_TEST_ID);
    h.advance(500ms);
    // An imported colour is stored in lower case, while the trigger shows it in upper case.
    EXPECT_EQ(current().custom_theme->accent, "#3366cc");
    EXPECT_EQ(current().custom_theme->corners, themes::Corners::Round);
    EXPECT_TRUE(trigger_shows("accent", "#3366CC"));
    EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Success, "Theme imported."}));
}

TEST_F(ThemeSectionTest, share_then_import_gives_the_palette_back_and_bad_clipboards_change_nothing) {
    show();
    // The preset is only chosen, not customized, so Share has to work from the theme in use and
    // not from a custom palette.
    press(preset_card_test_id("vitrane-aero"));
    press(THEME_SHARE_TEST_ID);
    ASSERT_EQ(desktop().clipboard_writes().size(), 1u);
    EXPECT_EQ(desktop().clipboard_writes()[0],
              "Tolvex theme: #0284C7, #06B6D4, #38BDF8, #4ADE80, #0EA5E9, 40%, round, glow");
    EXPECT_EQ(toasts.seen.back().text, "Theme copied. Paste it anywhere to share it.");

    const settings::Settings before = current();
    // In turn: nothing at all, a real colour after a meaningless percentage, bytes that are not
    // valid UTF-8, and 10 MiB of plain text (10 << 20 is 10,485,760 bytes).
    const std::string bad[] = {"", "nan% #aabbcc", std::string("\xff\xfe\xfd #aabbcc"), std::string(10u << 20, 'a')};
    for (const std::string& text : bad) {
        ASSERT_TRUE(m_backend->set_clipboard_text(text));
        press(THEME_IMPORT_TEST_ID);
        EXPECT_EQ(toasts.seen.back(),
                  (tolvex::testing::SeenToast{kit::ToastKind::Error,
                                              "No theme on the clipboard. Copy a theme someone shared, then press "
                                              "Import."}));
        // Compares the complete settings, so a half-read theme that changed just one field would
        // show.
        EXPECT_EQ(current(), before);
    }

    ASSERT_TRUE(m_backend->set_clipboard_text(desktop().clipboard_writes()[0]));
    press(THEME_IMPORT_TEST_ID);
    // The fields are compared one by one and the backdrop is left out, because the shared text
    // carries no image.
    const themes::Palette expected = themes::preset_palette(*themes::find_preset("vitrane-aero"));
    const settings::Settings s = current();
    EXPECT_EQ(s.color_theme, "custom");
    EXPECT_EQ(s.custom_theme->accent, expected.accent);
    EXPECT_EQ(s.custom_theme->gradient, expected.gradient);
    EXPECT_EQ(s.custom_theme->surface, expected.surface);
    // The tint has been through the text "40%" and back, so it is compared as a float and not bit
    // by bit.
    EXPECT_FLOAT_EQ(s.custom_theme->tint, expected.tint);
    EXPECT_EQ(s.custom_theme->corners, expected.corners);
    EXPECT_EQ(s.custom_theme->glow, expected.glow);
}

// Every preset in the editor, light and dark, with the preset's colours applied as the program applies
// them: the tint slider's track (both ends and the thumb) looks clearly apart from the card it lies on,
// each choice's chosen segment from its bar, and the image opacity slider's empty groove from the card.
// Heavy Metal's black surface on its near-black card once drew a track and thumb no one could see.
TEST_F(ThemeSectionTest, the_editors_tracks_segments_and_grooves_stand_apart_in_every_preset) {
    show();
    // What is drawn: `a` laid over the opaque `b`, against `b`.
    const auto apart = [](fw::ui::Rgba a, fw::ui::Rgba b) {
        const auto over = [&](float top, float under) { return a.a * top + (1.0f - a.a) * under; };
        const themes::Hsla drawn = themes::to_hsla(themes::Rgba{over(a.r, b.r), over(a.g, b.g), over(a.b, b.b), 1.0f});
        return themes::oklab_difference(drawn, themes::to_hsla(themes::Rgba{b.r, b.g, b.b, 1.0f}));
    };
    // Resolves the theme in use from the settings and installs its colours, light and dark
    // together, so it has to run again after each change of preset.
    const auto install_applied_theme = [] {
        const settings::Settings s = settings::use_settings_ctx().get_untracked();
        const themes::ResolvedTheme resolved = themes::resolve_theme(s.color_theme, s.custom_theme, s.saved_themes);
        // Starts from the default theme's text each time, so no colour of the preset before stays
        // behind where the new one sets none.
        auto theme = fw::ui::Theme::from_css_vars(themes::default_theme_text());
        ASSERT_TRUE(theme.has_value());
        const auto drawn = [](themes::Hsla c) {
            const themes::Rgba rgba = themes::to_rgba(c);
            return fw::ui::Rgba{rgba.r, rgba.g, rgba.b, rgba.a};
        };
        for (const auto& [name, pair] : resolved.vars)
            theme->set_colour(name, fw::ui::ThemeColor{drawn(pair.light), drawn(pair.dark)});
        fw::ui::install_theme(*theme);
    };
    for (const themes::ThemePreset& preset : themes::THEME_PRESETS) {
        // The customize buttons are on the gallery's cards, and the round before this one left the
        // editor open.
        h.press(h.find(by_text("Themes")));
        h.advance(500ms);
        press(preset_customize_test_id(preset.id));
        h.advance(500ms);
        // An image, so the opacity slider and its groove show.
        put_backdrop("a.png");
        // Comes after customizing, which replaces the whole custom palette and with it any image
        // set earlier.
        settings::update_settings([](settings::Settings& s) {
            s.custom_theme->backdrop = themes::Backdrop{"a.png", 0.4f};
        });
        settle_all();
        install_applied_theme();
        for (const auto appearance : {fw::ui::AppearanceSetting::Light, fw::ui::AppearanceSetting::Dark}) {
            // The colours below are read for the appearance in force, so it is set and settled
            // before the card's colour or any style is looked up.
            fw::ui::set_appearance(appearance);
            settle_all();
            const std::string shown =
                std::string(preset.id) + (appearance == fw::ui::AppearanceSetting::Dark ? " dark" : " light");
            const fw::ui::Rgba card = fw::ui::theme_rgba("card").value();
            const fw::ui::Element tint = h.find(by_test_id(THEME_TINT_SLIDER_TEST_ID));
            const auto& tint_node = fw::ui::ElementStore::current().node(tint.id());
            const fw::ui::Element track(tint_node.children.at(0));
            // A copy of the stops, so the loop below does not depend on how long the style they
            // came from lives.
            const auto stops = h.style_of(track).gradient.value().stops;
            ASSERT_EQ(stops.size(), 2u) << shown;
            for (const auto& stop : stops)
                EXPECT_GE(apart(stop.colour, card), themes::CLEARLY_APART)
                    << shown << ": tint track " << stop.colour.hex() << " on the card " << card.hex();
            // The tint slider comes before the opacity slider, so index 0 is its thumb; below,
            // index 1 is the opacity slider.
            const fw::ui::Element thumb = h.find_all(by_class(fw::ui::VALUE_SLIDER_THUMB_CLASS)).at(0);
            EXPECT_GE(apart(h.style_of(thumb).background, card), themes::CLEARLY_APART) << shown << ": tint thumb";

            // The count is asserted so that a choice added to the editor, or one that is not
            // drawn, is noticed here and does not slip past the loop.
            const auto markers = h.find_all(by_class(kit::CHOICE_MARKER_CLASS));
            ASSERT_EQ(markers.size(), 2u) << shown << ": the tabs and the corners";
            for (const fw::ui::Element& marker : markers) {
                // A marker is a direct child of its bar, so the bar is reached through the parent.
                // Two contrasts are needed: the segment against the bar, and the bar against the
                // card.
                const fw::ui::Element bar(fw::ui::ElementStore::current().node(marker.id()).parent);
                EXPECT_GE(apart(h.style_of(marker).background, h.style_of(bar).background), themes::CLEARLY_APART)
                    << shown << ": chosen segment " << h.style_of(marker).background.hex() << " on its bar "
                    << h.style_of(bar).background.hex();
                EXPECT_GE(apart(h.style_of(bar).background, card), themes::CLEARLY_APART) << shown << ": the bar";
            }
            const auto sliders = h.find_all(by_class(fw::ui::VALUE_SLIDER_CLASS));
            ASSERT_EQ(sliders.size(), 2u) << shown << ": the tint and the image's opacity";
            const fw::ui::Element groove(fw::ui::ElementStore::current().node(sliders.at(1).id()).children.at(0));
            EXPECT_GE(apart(h.style_of(groove).background, card), themes::CLEARLY_APART)
                << shown << ": the empty groove " << h.style_of(groove).background.hex();
        }
        // The inner loop ends on dark, so light is put back and each preset is opened under the
        // same appearance.
        fw::ui::set_appearance(fw::ui::AppearanceSetting::Light);
    }
}

TEST_F(ThemeSectionTest, surprise_me_with_zero_bytes_applies_the_red_palette_and_opens_the_editor) {
    show();
    press(THEME_SURPRISE_TEST_ID);
    h.advance(500ms);
    EXPECT_EQ(current().color_theme, "custom");
    // Follows from the zero bytes supplied in show(); another way of turning bytes into a palette
    // would change this value.
    EXPECT_EQ(current().custom_theme->accent, "#CF3030");
    EXPECT_TRUE(trigger_shows("accent", "#CF3030"));
}

}  // namespace
}  // namespace tolvex::pages::testing
