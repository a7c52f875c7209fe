/*
 * Builds the settings page as a column of cards whose controls read the settings store through
 * functions and write back through the settings writers. No card keeps a copy of a setting: a
 * choice calls a writer, and the control shows what the store then holds. The language list is
 * made once per page build and passed down to both the menu and its trigger. Desktop-only parts
 * are decided while the cards are built, not afterwards.
 */
#include "pages/settings/settings_page.h"

#include "framework/desktop/app_core.h"
#include "framework/i18n/translate.h"
#include "framework/ui/controls/select.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/keys/chord.h"
#include "kit/choice/choice_control.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/icon.h"
#include "pages/frame/page_column.h"
#include "pages/settings/desktop_platform.h"
#include "pages/settings/launch_at_login.h"
#include "pages/settings/settings_links.h"
#include "pages/settings/settings_rows.h"
#include "pages/settings/settings_theme_card.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/page_frame.h"
#include "updates/update_checks.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::style;

namespace {

// Used for the language trigger's corners when the theme defines no "radius-sm".
constexpr float DEFAULT_RADIUS_SM_PX = 8.0f;
// Stands in when the application info, or just its name, is absent.
constexpr std::string_view FALLBACK_APP_NAME = "Tolvex";

// Returns a function rather than a string, so the text is looked up each time it is asked for.
// Only a view of the key is captured, so the key must outlive the function; the callers pass
// string literals.
std::function<std::string()> translated(std::string_view key) {
    return [key] { return tr(key); };
}

// The choice control deals in plain numbers, so the enum is cast on the way in and back on the way
// out. Each option carries its own enum value, so the order of the options can change without
// changing what is stored.
Element appearance_choice() {
    std::vector<kit::ChoiceOption> options{
        kit::choice_option(translated("settings.system"), kit::Icon::Monitor, settings::Appearance::System),
        kit::choice_option(translated("settings.light"), kit::Icon::Sun, settings::Appearance::Light),
        kit::choice_option(translated("settings.dark"), kit::Icon::Moon, settings::Appearance::Dark),
    };
    return kit::choice_control(
               std::move(options),
               [] {
                   return static_cast<std::uint32_t>(
                       settings::use_settings_ctx().with([](const settings::Settings& s) { return s.theme; }));
               },
               [](std::uint32_t value) { settings::set_appearance(static_cast<settings::Appearance>(value)); })
        .test_id(SETTINGS_APPEARANCE_TEST_ID);
}

// Same round trip between enum and number as appearance_choice. The second label is a fixed string
// that does not go through translation.
Element player_mode_choice_settings() {
    std::vector<kit::ChoiceOption> options{
        kit::choice_option(translated("player.modern"), kit::Icon::Sparkle, settings::PlayerMode::Modern),
        kit::choice_option([] { return std::string("Winamp"); }, kit::Icon::Zap, settings::PlayerMode::Winamp),
    };
    return kit::choice_control(
               std::move(options),
               [] {
                   return static_cast<std::uint32_t>(
                       settings::use_settings_ctx().with([](const settings::Settings& s) { return s.player_mode; }));
               },
               [](std::uint32_t value) { settings::set_player_mode(static_cast<settings::PlayerMode>(value)); })
        .test_id(SETTINGS_PLAYER_TEST_ID);
}

// Draws one menu row: the name takes the free width, which pushes the check mark to the far end.
Element language_option_view(const fw::ui::SelectItem& item) {
    Element row = fw::ui::box(style().row().grow(1).items_center().gap(kit::SPACE_LG_PX));
    row.child(fw::ui::text(item.label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(500).grow(1)));
    // The code is copied into the condition because `item` is only a reference for this call,
    // while the condition is asked again later. The check mark thus moves to the new language
    // without the row being rebuilt.
    row.child(fw::ui::show_when(
        [code = item.value] { return settings::is_current_language(code); },
        [] { return kit::icon_element(kit::Icon::Check, 14).class_name(SETTINGS_LANGUAGE_CHECK_CLASS); }));
    return row;
}

// The choice's code becomes the item's value, the one string that the current value, the change
// handler and the check mark all work with; the name is only shown. A code that the settings
// writer does not expect must therefore not be put in the list.
Element language_select(const std::vector<settings::LanguageChoice>& choices) {
    std::vector<fw::ui::SelectItem> items;
    for (const auto& choice : choices)
        items.push_back({choice.code, choice.name});
    fw::ui::Select select = fw::ui::select({
        .items = items,
        .value = [] { return settings::current_language_value(); },
        .on_change = [](const std::string& code) { settings::set_language(code); },
        .popup_style = style()
                           .min_width(180)
                           .padding(4)
                           .background(fw::ui::token("popover"))
                           .border(1, fw::ui::token("border"))
                           .radius(10),
        .item_style = style()
                          .height(30)
                          .padding_x(8)
                          .radius(6)
                          .row()
                          .items_center()
                          .cursor(fw::ui::Cursor::Pointer)
                          .focus(style().background(fw::ui::token("accent"))),
        .item_view = language_option_view,
    });
    Element chevron = kit::icon_element(kit::Icon::ChevronDown, 14);
    // The trigger is a plain box, so its role, label and focusability have to be stated for the
    // keyboard and for assistive tools. Its text function copies `choices`, since the element
    // outlives the reference passed in.
    Element trigger = fw::ui::box(style()
                                      .row()
                                      .items_center()
                                      .gap(kit::SPACE_MD_PX)
                                      .height(32)
                                      .padding_left(12)
                                      .padding_right(8)
                                      .cursor(fw::ui::Cursor::Pointer)
                                      .background(fw::ui::token("muted"))
                                      .radius([] {
                                          // Read through a function so that the corners follow the
                                          // theme: a theme with 4 gives 4, and one without the
                                          // number gives 8.
                                          return fw::ui::RadiusValue(
                                              fw::ui::theme_number("radius-sm").value_or(DEFAULT_RADIUS_SM_PX));
                                      })
                                      .hover(style().background(fw::ui::token("hover")))
                                      .focus_visible(style().outline(2, fw::ui::token("ring"))))
                          .role(fw::ui::Role::ComboBox)
                          .label(tr("settings.language"))
                          .test_id(SETTINGS_LANGUAGE_TRIGGER_TEST_ID)
                          .focusable()
                          .child(fw::ui::text([choices] { return settings::current_language_name(choices); })
                                     .style(style().font_size(kit::TEXT_BASE_PX).font_weight(500).one_line())
                                     .test_id(SETTINGS_LANGUAGE_NAME_TEST_ID))
                          .child(chevron);
    select.trigger(trigger);
    return select.element();
}

// Each setting row after the first is preceded by a divider; keep the pairs together when adding
// or moving a row.
Element general_card(const std::vector<settings::LanguageChoice>& choices) {
    Element card = settings_card(kit::SPACE_2XL_PX);
    card.child(setting_row(tr("settings.appearance"), tr("settings.appearance_help"), appearance_choice()));
    card.child(settings_divider());
    card.child(setting_row(tr("settings.language"), tr("settings.language_help"), language_select(choices)));
    card.child(settings_divider());
    card.child(setting_row(tr("skins.player"), tr("settings.player_help"), player_mode_choice_settings()));
    // No divider is added here, because the section draws one inside its own row. It may stay
    // empty until the desktop answers, and a divider placed here would then close the card with
    // nothing under it.
    if (is_desktop_platform())
        card.child(launch_at_login_section());
    return card;
}

// Both the label key and the chord come from the SHORTCUT_ROWS table, so a row is added there and
// not here. The chip's text is made from the chord itself, which keeps it from drifting away from
// the table.
Element shortcuts_card() {
    Element card = settings_card(kit::SPACE_MD_PX);
    card.child(fw::ui::text(tr("settings.shortcuts")).style(style().font_size(kit::TEXT_XL_PX).font_weight(600)));
    for (const ShortcutRow& row : SHORTCUT_ROWS) {
        Element chip = fw::ui::text(fw::ui::shortcut_label(row.chord))
                           .style(style()
                                      .font_size(kit::TEXT_XS_PX)
                                      .padding_x(8)
                                      .padding_y(2)
                                      .radius(6)
                                      .background(fw::ui::token("muted"))
                                      .colour(fw::ui::token("muted-foreground")))
                           .class_name(SETTINGS_SHORTCUT_CHIP_CLASS);
        card.child(fw::ui::box(style().row().items_center().justify(fw::ui::layout::Justify::SpaceBetween).padding_y(4))
                       .child(fw::ui::text(tr(row.label_key)).style(style().font_size(kit::TEXT_BASE_PX)))
                       .child(chip));
    }
    return card;
}

// The name line and the buttons share a wrapping row, so in a narrow window the buttons drop below
// the line instead of squeezing it.
Element about_card() {
    Element buttons = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX));
    buttons.child(settings_button(kit::Icon::Globe, tr("settings.website"), [] {
                      open_website();
                  }).test_id(SETTINGS_WEBSITE_TEST_ID));
    // Off the desktop the button is not created at all, so the Website button stands alone.
    if (is_desktop_platform())
        buttons.child(settings_button(kit::Icon::Refresh, tr("settings.check_updates"), [] {
                          updates::check_updates_now();
                      }).test_id(SETTINGS_CHECK_UPDATES_TEST_ID));
    Element top = fw::ui::box(
        style().row().wrap().items_center().justify(fw::ui::layout::Justify::SpaceBetween).gap(kit::SPACE_LG_PX));
    top.child(fw::ui::text(about_line(fw::desktop::application_info()))
                  .style(style().font_size(kit::TEXT_XL_PX).font_weight(600))
                  .test_id(SETTINGS_ABOUT_LINE_TEST_ID));
    top.child(buttons);
    return settings_card(kit::SPACE_MD_PX)
        .child(top)
        .child(fw::ui::text(tr("settings.about"))
                   .style(style().font_size(kit::TEXT_SM_PX).colour(fw::ui::token("muted-foreground"))));
}

}  // namespace

// The order here is the order in the menu. Only the first name is translated; the others are
// written in their own language, so a reader can find theirs whatever language the page is in. The
// codes are handed to the settings writer unchanged.
std::vector<settings::LanguageChoice> language_choices() {
    return {
        {"", tr("settings.system")},
        {"en", "English"},
        {"es", "Espa\u00f1ol"},
        {"pt-BR", "Portugu\u00eas (Brasil)"},
        {"zh", "\u7b80\u4f53\u4e2d\u6587"},
    };
}

// Name and version are optional separately: a name "Demo" with version "2.1" gives "Demo 2.1", the
// name alone gives "Demo", and no info at all gives the fallback name without a version or a
// trailing space.
std::string about_line(const std::optional<fw::desktop::AppInfo>& info) {
    std::string line = info && info->name ? *info->name : std::string(FALLBACK_APP_NAME);
    if (info && info->version)
        line += " " + *info->version;
    return line;
}

// The order of the child calls is the order of the cards on the page.
Element settings_page_view() {
    (void)settings::use_settings_ctx();
    // Kept in a local for the whole build; the cards get it by reference and copy what their
    // functions need later.
    const auto choices = language_choices();
    Element header = shell::header_row(tr("nav.settings"), shell::SubtitleText(translated("settings.subtitle")), {});
    Element column = fw::ui::box(style().gap(kit::SPACE_2XL_PX));
    column.child(header);
    column.child(general_card(choices));
    column.child(settings_theme_card());
    column.child(shortcuts_card());
    column.child(about_card());
    return page_column(column);
}

}  // namespace tolvex::pages
