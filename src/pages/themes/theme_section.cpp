/*
 * Creates the section's state first and then wires it to the action buttons, the tab choice and
 * the body under them. Palettes flow from the settings through a memo and an effect into the
 * working signal, which is handed to the editor. The tab choice, the import and surprise actions
 * and the gallery all share custom_tab, and the body slot is rebuilt when it changes. Both signals
 * are created outside that slot, so they outlive each tab's content.
 */
#include "pages/themes/theme_section.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "kit/choice/choice_control.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "pages/themes/theme_editor.h"
#include "pages/themes/theme_gallery.h"
#include "settings/settings_store.h"
#include "settings/theme_writers.h"
#include "shell/page_frame.h"
#include "shell/route_placeholder.h"
#include "themes/presets.h"

#include <chrono>

namespace tolvex::pages {

namespace {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

// label is used twice, as the accessible name and as the visible text, so the two stay the same.
Element action_button(kit::Icon icon, const std::string& label, const char* test_id, std::function<void()> action) {
    return kit::on_press(
        kit::button_style(kit::ButtonVariant::Outline, kit::ControlSize::Small, kit::ControlShape::Rounded)
            .style(style().padding_x(10))
            .label(label)
            .test_id(test_id)
            .child(kit::icon_element(icon, 14))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line())),
        std::move(action));
}

}  // namespace

Element theme_section(ThemeSectionOptions options) {
    // Read once and untracked: the active theme decides only which tab is open at the start. A
    // later change of theme does not switch the tab from here.
    const bool starts_custom = settings::use_settings_ctx().with_untracked(
        [](const settings::Settings& s) { return s.color_theme == themes::CUSTOM_THEME_ID; });
    const rx::Signal<bool> custom_tab = rx::create_signal(starts_custom);
    // Filled at once so that the editor has a palette from its first build. The untracked read
    // keeps whoever builds the section from subscribing to the settings.
    const rx::Signal<themes::Palette> working = rx::create_signal(settings::effective_palette_untracked());
    // The memo stands between the settings and the effect on purpose. If the effect read the
    // settings directly, a write that leaves the palette equal would still run it and overwrite an
    // unsaved edit.
    const rx::Memo<themes::Palette> editor_palette = rx::create_memo([] { return settings::effective_palette(); });
    (void)rx::create_effect([editor_palette, working] {
        // This read is the effect's only dependency; the set below is untracked, so nothing that
        // happens during it can make the effect run again.
        themes::Palette palette = editor_palette.get();
        rx::untrack([&] { working.set(std::move(palette)); });
    });
    // Copied out of options because the closures below outlive this call.
    const RandomSource random = options.random;

    Element buttons =
        fw::ui::box(style().row().wrap().gap(kit::SPACE_MD_PX))
            .child(action_button(kit::Icon::Share, fw::i18n::tr("themes.share"), THEME_SHARE_TEST_ID,
                                 [] { copy_theme_text(); }))
            .child(action_button(kit::Icon::Download, fw::i18n::tr("themes.import"), THEME_IMPORT_TEST_ID,
                                 [custom_tab] { import_theme_text(custom_tab); }))
            .child(action_button(kit::Icon::Sparkle, fw::i18n::tr("themes.surprise"), THEME_SURPRISE_TEST_ID,
                                 [custom_tab, random] { surprise_theme(custom_tab, random); }));
    // The control works with numbers and the state is a bool: 1 is the custom tab, and any other
    // value counts as the gallery. The selection is read from custom_tab, so it also moves when an
    // action sets that signal.
    Element tabs = kit::choice_control(
        {kit::choice_option([] { return fw::i18n::tr("themes.gallery"); }, kit::Icon::Palette, 0u),
         kit::choice_option([] { return fw::i18n::tr("themes.custom"); }, kit::Icon::Pencil, 1u)},
        [custom_tab] { return custom_tab.get() ? 1u : 0u; },
        [custom_tab](std::uint32_t value) { custom_tab.set(value == 1u); });
    fw::ui::Child body = fw::ui::reactive_child([custom_tab, working, random]() -> fw::ui::Built {
        // Read outside the untracked part, so the tab is the one thing that rebuilds the body.
        // Each switch makes new content, but an edit in working survives going to the gallery and
        // back.
        const bool custom = custom_tab.get();
        return rx::untrack([&] {
            Element wrapper = fw::ui::box(style().gap(0));
            // The wrapper is new on each switch, so the entrance plays again every time the tab
            // changes.
            kit::play_entrance(wrapper, kit::Entrance{.duration = 240ms, .from_y = 6});
            wrapper.child(custom ? custom_tab_body(working, random) : theme_gallery(custom_tab));
            return wrapper;
        });
    });
    return fw::ui::box(style().gap(kit::SPACE_XL_PX))
        .test_id(THEME_SECTION_TEST_ID)
        .child(fw::ui::box(style().gap(kit::SPACE_XS_PX))
                   .child(fw::ui::text(fw::i18n::tr("themes.title"))
                              .style(style().font_size(kit::TEXT_4XL_PX).font_weight(700)))
                   .child(fw::ui::text(fw::i18n::tr("themes.help"))
                              .style(style().font_size(kit::TEXT_BASE_PX).colour(token("muted-foreground")))))
        .child(buttons)
        .child(fw::ui::box(style().row()).child(tabs))
        .child(body);
}

}  // namespace tolvex::pages
