/*
 * Builds the gallery as one column: a reactive slot for the saved themes, a heading shown while
 * there are some, and a grid of preset cards made by a plain loop. Both kinds of card go through
 * theme_card, which takes an already resolved theme, a trailing control and an index that staggers
 * the entrance. A press writes the choice to the settings, and the cards read it back from there,
 * so no card keeps a selection state of its own. The custom_tab signal is only carried through to
 * the edit and customize actions.
 */
#include "pages/themes/theme_gallery.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/ui/controls/menu.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "pages/themes/theme_actions.h"
#include "pages/themes/theme_preview.h"
#include "settings/settings_store.h"
#include "settings/theme_writers.h"
#include "themes/derive_theme_colors.h"
#include "themes/presets.h"
#include "themes/theme_resolution.h"

#include <chrono>
#include <memory>

namespace tolvex::pages {

namespace {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::Style;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

// The one heading style for both groups, so that "yours" and "presets" look alike. The caller adds
// a test id where it needs one.
Element section_heading(const std::string& title) {
    return fw::ui::text(title).style(
        style().font_size(kit::TEXT_2XS_PX).font_weight(600).letter_spacing(0.6f).colour(token("muted-foreground")));
}

Element check_mark() {
    return kit::icon_element(kit::Icon::Check, 14).style(style().colour(token("primary")));
}

// The card both galleries use: preview over a footer of name (with the check mark while active), blurb
// and a trailing control; a press chooses the theme.
Element theme_card(const std::string& id, const std::string& name, const std::string& blurb,
                   std::shared_ptr<const themes::ResolvedTheme> theme, std::size_t index, Element trailing) {
    // One predicate drives both the check mark and the selected look, so the two cannot disagree.
    // It holds its own copy of id because it is evaluated long after this call has returned.
    const auto is_active = [id] { return settings::is_active_theme(id); };
    // Growing from a basis of 0 gives the cards of a row equal widths, held between 220 and 320
    // px. The corner radius is passed as a function, so it is looked up in the theme in use, with
    // 18 px when that theme has no radius-lg.
    Style look = style()
                     .grow(1)
                     .shrink(1)
                     .basis(0)
                     .min_width(220)
                     .max_width(320)
                     .padding(8)
                     .gap(kit::SPACE_MD_PX)
                     .radius_from([] { return fw::ui::px(fw::ui::theme_number("radius-lg").value_or(18.0f)); })
                     .background(token("card"))
                     .border(1, token("border"))
                     .cursor(fw::ui::Cursor::Pointer)
                     .transition(kit::entrance_transition("all", 180))
                     .hover(style().border_colour(token("ring")))
                     .focus_visible(style().outline(2, token("ring")).outline_offset(2))
                     .selected(style().border_colour(token("primary")).outline(1, token("primary")));
    // Must come before look is handed to the box below. The preference is read while the card is
    // built, and with reduced motion the card gets no press scaling at all.
    if (!kit::reduced_motion())
        look.pressed(style().scale(0.98f));
    Element name_row =
        fw::ui::box(style().row().items_center().gap(kit::SPACE_SM_PX))
            .child(fw::ui::text(name).style(style().font_size(kit::TEXT_LG_PX).font_weight(600).one_line()))
            .child(fw::ui::show_when(is_active, [] { return check_mark(); }));
    // The text column may shrink to nothing (min_width 0), so a long name or blurb gives way to
    // the trailing control instead of pushing it out of the card.
    Element footer =
        fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX).padding_x(4))
            // The name and its blurb under the preview: one line pair, nearly touching, in a short footer.
            .child(fw::ui::box(style().grow(1).shrink(1).basis(0).min_width(0).gap(1))
                       .child(name_row)
                       .child(fw::ui::text(blurb).style(
                           style().font_size(kit::TEXT_XS_PX).colour(token("muted-foreground")).one_line())))
            .child(trailing);
    // The whole card is one focusable button labelled with the theme's name. The theme is moved
    // into the preview because nothing after this needs it; 86 is the preview's height.
    Element card = fw::ui::box(look)
                       .role(fw::ui::Role::Button)
                       .focusable()
                       .label(name)
                       .selected(is_active)
                       .child(theme_preview(std::move(theme), 86))
                       .child(footer);
    // Cards enter 40 ms apart: index 3 waits 120 ms. The cap at 12 holds the delay to 480 ms, so
    // in a long list the later cards come in together instead of ever later.
    kit::play_entrance(card, kit::Entrance{.duration = 360ms,
                                           .delay = std::chrono::milliseconds(40 * std::min<std::size_t>(index, 12)),
                                           .from_y = 8});
    // Only the id is captured; the active theme is looked up by it, so the handler does not need
    // the resolved colours.
    return kit::on_press(card, [id] { settings::select_theme(id); });
}

// colour is the name of a theme token, not a colour, and it is the only thing that sets a
// destructive entry apart. Hover and keyboard focus share one background, so both ways of moving
// through the menu look the same.
Element menu_entry(kit::Icon icon, const std::string& label, const char* colour, std::string test_id,
                   std::function<void()> action) {
    return fw::ui::menu_item(std::move(action))
        .style(style()
                   .row()
                   .items_center()
                   .gap(kit::SPACE_MD_PX)
                   .height(32)
                   .padding_x(8)
                   .radius(6)
                   .cursor(fw::ui::Cursor::Pointer)
                   .colour(token(colour))
                   .hover(style().background(token("hover")))
                   .focus(style().background(token("hover"))))
        .test_id(std::move(test_id))
        .child(kit::icon_element(icon, 14))
        .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(500)));
}

// Expects to be rebuilt with its card: label, test ids and actions are fixed from saved as it is
// now. A rename or a palette edit changes the saved list, which rebuilds the section and this menu
// with it.
Element saved_theme_menu(const themes::Saved& saved, const rx::Signal<bool>& custom_tab) {
    fw::ui::Menu menu = fw::ui::menu({.popup_style = style()
                                                         .padding(4)
                                                         .min_width(160)
                                                         .radius(10)
                                                         .background(token("popover"))
                                                         .border(1, token("border"))
                                                         .shadow_preset("xl"),
                                      .starting_style = style().opacity(0).scale(0.96f).translate_y(-4),
                                      .ending_style = style().opacity(0).scale(0.98f)});
    // The label names the theme, so the otherwise identical icon buttons of several cards can be
    // told apart by a screen reader. The fixed 28 px width does not shrink when the footer gets
    // tight.
    menu.trigger(kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Pill)
                     .style(style().width(28).shrink(0))
                     .label(fw::i18n::tr("themes.options", {{"name", saved.name}}))
                     .test_id(saved_options_test_id(saved.id))
                     .child(kit::icon_element(kit::Icon::More, 14)));
    // Both actions capture a copy of the theme. The reference points into a list that is local to
    // the reactive slot in theme_gallery and is gone by the time an entry is pressed.
    menu.child(menu_entry(kit::Icon::Pencil, fw::i18n::tr("themes.edit"), "foreground", saved_edit_test_id(saved.id),
                          [saved, custom_tab] { edit_saved_theme(saved, custom_tab); }));
    menu.child(menu_entry(kit::Icon::Trash, fw::i18n::tr("common.delete"), "destructive",
                          saved_delete_test_id(saved.id), [saved] { ask_delete_saved_theme(saved); }));
    return menu.element();
}

Element your_themes_section(const std::vector<themes::Saved>& list, const rx::Signal<bool>& custom_tab) {
    // A reactive slot has to return something, so an empty list gives a bare box without the
    // section's test id or heading.
    if (list.empty())
        return fw::ui::box();
    Element grid = fw::ui::box(style().row().wrap().gap(kit::SPACE_LG_PX));
    const std::string blurb = fw::i18n::tr("themes.yours_blurb");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const themes::Saved& saved = list[i];
        // The full colours are derived from the stored palette each time the section is built, so
        // an edited palette shows in the preview without any cache to clear.
        auto theme = std::make_shared<const themes::ResolvedTheme>(themes::derive_theme_colors(saved.palette));
        // saved.id ties the card to the settings: it is what a press selects and what the active
        // check compares. The index starts at 0 here as it does for the presets, so both groups
        // start to enter at the same moment.
        grid.child(theme_card(saved.id, saved.name, blurb, std::move(theme), i, saved_theme_menu(saved, custom_tab))
                       .class_name(SAVED_THEME_CARD_CLASS)
                       .test_id(saved_card_test_id(saved.id)));
    }
    return fw::ui::box(style().gap(kit::SPACE_LG_PX).padding_bottom(8))
        .test_id(YOUR_THEMES_TEST_ID)
        .child(section_heading(fw::i18n::tr("themes.yours")))
        .child(grid);
}

// preset must outlive the card, because the customize action keeps a pointer to it. The call in
// theme_gallery meets this by passing elements of THEME_PRESETS.
Element preset_card(const themes::ThemePreset& preset, std::size_t index, const rx::Signal<bool>& custom_tab) {
    const std::string id(preset.id);
    const std::string name(preset.name);
    // A preset is resolved from its id alone: the optional argument is empty and so is the list of
    // saved themes.
    auto theme = std::make_shared<const themes::ResolvedTheme>(
        themes::resolve_theme(id, std::nullopt, std::span<const themes::Saved>()));
    // A pointer is enough here, unlike in the saved theme's menu, which has to copy its record.
    // Passing a temporary preset would leave the handler with a dangling pointer.
    const themes::ThemePreset* record = &preset;
    Element customize =
        kit::on_press(kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Pill)
                          .style(style().width(28).shrink(0))
                          .label(fw::i18n::tr("themes.customize", {{"name", name}}))
                          .test_id(preset_customize_test_id(id))
                          .child(kit::icon_element(kit::Icon::Pencil, 14)),
                      [record, custom_tab] { customize_preset(*record, custom_tab); });
    // The id is part of the blurb's translation key, so renaming a preset's id means renaming that
    // key in the translations too.
    return theme_card(id, name, fw::i18n::tr("themes.blurb." + id), std::move(theme), index, customize)
        .class_name(PRESET_CARD_CLASS)
        .test_id(preset_card_test_id(id));
}

}  // namespace

// The id is appended as it is, without escaping: "ocean" gives "preset-card-ocean". Changing a
// prefix here breaks lookups that spell the whole string out.
std::string preset_card_test_id(std::string_view id) {
    return "preset-card-" + std::string(id);
}
std::string preset_customize_test_id(std::string_view id) {
    return "preset-customize-" + std::string(id);
}
// The saved- prefix keeps a saved theme apart from a preset even if the two have the same id.
std::string saved_card_test_id(std::string_view id) {
    return "saved-card-" + std::string(id);
}
std::string saved_options_test_id(std::string_view id) {
    return "saved-options-" + std::string(id);
}
std::string saved_edit_test_id(std::string_view id) {
    return "saved-edit-" + std::string(id);
}
std::string saved_delete_test_id(std::string_view id) {
    return "saved-delete-" + std::string(id);
}

Element theme_gallery(rx::Signal<bool> custom_tab) {
    // Compared by content: a settings write that leaves the list as it was wakes nothing here.
    const rx::Memo<std::vector<themes::Saved>> saved = rx::create_memo(
        [] { return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.saved_themes; }); });
    Element column = fw::ui::box(style().gap(kit::SPACE_LG_PX));
    // Reading the memo is the slot's only subscription. The build itself runs untracked, so
    // signals read while the cards are made, such as settings, do not become further reasons to
    // rebuild the section.
    column.child(fw::ui::reactive_child([saved, custom_tab]() -> fw::ui::Built {
        std::vector<themes::Saved> list = saved.get();
        return rx::untrack([&] { return your_themes_section(list, custom_tab); });
    }));
    // Watches the memo on its own, apart from the slot above, so adding a second saved theme
    // rebuilds the cards but leaves this condition true.
    column.child(fw::ui::show_when(
        [saved] { return !saved.with([](const auto& list) { return list.empty(); }); },
        [] { return section_heading(fw::i18n::tr("themes.presets")).test_id(PRESETS_HEADING_TEST_ID); }));
    Element grid = fw::ui::box(style().row().wrap().gap(kit::SPACE_LG_PX));
    // The order of THEME_PRESETS is the order on screen. With nine presets the last has index 8
    // and starts after 320 ms, still under the cap in theme_card.
    for (std::size_t i = 0; i < themes::THEME_PRESETS.size(); ++i)
        grid.child(preset_card(themes::THEME_PRESETS[i], i, custom_tab));
    return column.child(grid);
}

}  // namespace tolvex::pages
