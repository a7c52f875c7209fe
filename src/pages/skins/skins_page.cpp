/*
 * Builds the skins page as a column: header, settings, drop hint and then the cards. The installed
 * list passes through a memo into one reactive child, which shows either the empty state or a
 * wrapped grid, so a changed list replaces that part and leaves the rest of the page standing.
 * Each card derives its own active flag from the store and hands its presses on: the card to the
 * skin choice, its delete button to a confirmation that starts the deletion. The skin's file
 * identifies it in these calls, while its name is what the user reads.
 */
#include "pages/skins/skins_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/dialog/dialog_host.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/page_column.h"
#include "pages/frame/section_card.h"
#include "pages/skins/skin_card_marks.h"
#include "pages/skins/skins_controls.h"
#include "shell/page_frame.h"
#include "skins/library/skin_delete.h"

#include <algorithm>
#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

namespace {

constexpr float DEFAULT_RADIUS_LG_PX = 18.0f;
// Cards past this index share its delay, so a long list does not keep its last cards waiting: 12 ×
// 40 ms is 480 ms at most.
constexpr std::size_t LAST_STAGGERED_CARD = 12;
constexpr std::chrono::milliseconds STAGGER{40};

fw::ui::RadiusValue large_radius() {
    return fw::ui::RadiusValue::theme("radius-lg", DEFAULT_RADIUS_LG_PX);
}

Element install_button() {
    // One translated string serves both as the button's label and as its visible text, so the two
    // cannot differ.
    const std::string label = fw::i18n::tr("skins.install");
    Element button =
        kit::button_style(kit::ButtonVariant::Brand, kit::ControlSize::Large, kit::ControlShape::Rounded)
            .style(style().padding_x(14))
            .label(label)
            .test_id(SKINS_INSTALL_TEST_ID)
            .child(kit::icon_element(kit::Icon::Upload, 16))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, [] { install_skins_on_press(); });
}

// A settings row: its label on the left, its choice on the right, wrapping below each other when narrow.
Element settings_row(Element label, Element choice) {
    return fw::ui::box(
               style().row().wrap().items_center().justify(fw::ui::layout::Justify::SpaceBetween).gap(kit::SPACE_XL_PX))
        .child(label)
        .child(choice);
}

Element settings_section() {
    Element player_label =
        fw::ui::box(style().gap(kit::SPACE_2XS_PX))
            .child(
                fw::ui::text(fw::i18n::tr("skins.player")).style(style().font_size(kit::TEXT_XL_PX).font_weight(600)))
            .child(fw::ui::text(fw::i18n::tr("skins.player_help"))
                       .style(style().font_size(kit::TEXT_SM_PX).colour(token("muted-foreground"))));
    // Within this function the local hides the scale_label function of skins_controls.h; the
    // option texts are still made by that function, inside window_scale_choice.
    Element scale_label =
        fw::ui::text(fw::i18n::tr("skins.scale")).style(style().font_size(kit::TEXT_XL_PX).font_weight(600));
    return fw::ui::box(section_card_style().padding(20).gap(kit::SPACE_XL_PX))
        .child(settings_row(player_label, player_choice()))
        .child(settings_row(scale_label, window_scale_choice()));
}

Element drop_hint_row() {
    const std::string label = fw::i18n::tr("skins.show_folder");
    Element show_folder =
        kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Medium, kit::ControlShape::Rounded)
            .style(style().padding_x(10))
            .label(label)
            .test_id(SKINS_SHOW_FOLDER_TEST_ID)
            .child(kit::icon_element(kit::Icon::Folder, 14))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    // The hint text grows to take the free width, which pushes the folder button to the far end of
    // the row, while the icon is kept from shrinking.
    return fw::ui::box(style()
                           .row()
                           .items_center()
                           .gap(kit::SPACE_LG_PX)
                           .padding(16)
                           .radius(large_radius())
                           .border(1, token("input"))
                           .border_dashed())
        .child(kit::icon_element(kit::Icon::Upload, 18).style(style().colour(token("primary")).shrink(0)))
        .child(fw::ui::text(fw::i18n::tr("skins.hint_drop"))
                   .style(style().grow(1).font_size(kit::TEXT_SM_PX).colour(token("muted-foreground"))))
        .child(kit::on_press(show_folder, [] { show_skins_folder(); }));
}

// Both strings are copied into the press handler, which runs long after the references given here
// may have ended. The file selects what is deleted; the name goes into the question.
Element delete_button(const std::string& file, const std::string& name) {
    const std::string label = fw::i18n::tr("skins.delete");
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Medium, kit::ControlShape::Rounded)
                         .style(style().width(28).shrink(0))
                         .label(label)
                         .class_name(SKIN_DELETE_CLASS)
                         .child(kit::icon_element(kit::Icon::Trash, 14));
    return kit::on_press(button, [file, name] { confirm_delete_skin(file, name); });
}

// Builds one card from an entry that needs to live only for this call: the closures keep copies of
// its file and name. The index is used for nothing but the entrance delay, so it may change
// between builds without affecting which skin a press chooses.
Element skin_card(const skins::SkinEntry& entry, std::size_t index) {
    const std::string file = entry.file;
    // One memo feeds the badge, the border's width and its colours. Loading another skin reruns
    // the check in every card, but only cards whose flag flips update their look, and none of them
    // is rebuilt for it.
    const auto active = rx::create_memo([file] { return is_active_skin(file); });
    // The box has the picture's full size in every state, so the card does not change height when
    // the loading indicator gives way to the picture or the palette icon.
    Element preview = fw::ui::box(style()
                                      .size(SKIN_PREVIEW_WIDTH_PX, SKIN_PREVIEW_HEIGHT_PX)
                                      .radius(8)
                                      .background(token("muted"))
                                      .overflow_hidden()
                                      .center())
                          .child(skin_preview_thumb(file));
    // The name takes the free width and stays on one line, keeping the badge and the delete button
    // at the right end. The badge exists only while the skin is active, so the name gets its room
    // back otherwise.
    Element footer =
        fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX))
            .child(
                fw::ui::text(entry.name).style(style().grow(1).font_size(kit::TEXT_LG_PX).font_weight(600).one_line()))
            .child(fw::ui::show_when([active] { return active.get(); }, [] { return active_badge(); }))
            .child(delete_button(entry.file, entry.name));
    // The style reads the active flag through closures, so the border follows it in place: 2 px in
    // the primary colour when active, 1 px in the border colour when not. Hovering changes the
    // colour only of an inactive card, since an active one keeps the primary colour in both cases.
    Element card =
        fw::ui::box(style()
                        .width(SKIN_CARD_WIDTH_PX)
                        .shrink(0)
                        .padding(12)
                        .gap(kit::SPACE_LG_PX)
                        .radius(large_radius())
                        .background(token("card"))
                        .border_width([active] { return active.get() ? 2.0f : 1.0f; })
                        .border_colour([active] { return ColourValue(token(active.get() ? "primary" : "border")); })
                        .cursor(fw::ui::Cursor::Pointer)
                        .transition(kit::entrance_transition("all", 180))
                        .hover(style().border_colour(
                            [active] { return ColourValue(token(active.get() ? "primary" : "ring")); }))
                        .pressed(kit::scale_style(style(), 0.98f)))
            .class_name(SKIN_CARD_CLASS)
            .label(entry.name)
            .role(fw::ui::Role::Button)
            .focusable()
            .apply(fw::ui::with_tooltip([name = entry.name] { return name; }))
            .child(preview)
            .child(footer);
    // The cards enter one after another: index 0 starts at once, index 3 after 120 ms, and index
    // 12 and all later ones after 480 ms. Because this runs while a card is built, a rebuilt list
    // plays the entrance again for all its cards.
    kit::play_entrance(card, {.duration = 360ms,
                              .delay = STAGGER * static_cast<int>(std::min(index, LAST_STAGGERED_CARD)),
                              .from_y = 10.0f});
    return kit::on_press(card, [file] { use_skin_on_press(file); });
}

}  // namespace

std::vector<Element> skins_page_body(const std::vector<skins::SkinEntry>& entries) {
    std::vector<Element> cards;
    cards.reserve(entries.size());
    // The position in the list is passed on as the card's place in the staggered entrance.
    for (std::size_t i = 0; i < entries.size(); ++i)
        cards.push_back(skin_card(entries[i], i));
    return cards;
}

// Only opens the dialog; nothing is deleted until its confirm handler runs. That handler owns
// copies of both strings, and the task's closure takes its own in turn, so the deletion depends
// neither on the caller's references nor on the handler staying alive.
void confirm_delete_skin(const std::string& file, const std::string& name) {
    kit::open_dialog(kit::dialog_request(
        fw::i18n::tr("skins.delete_title", {{"name", name}}), fw::i18n::tr("skins.delete_body"),
        fw::i18n::tr("common.delete"), kit::ConfirmLook::Destructive,
        [file, name] { (void)fw::tasks::spawn_local([file, name] { return skins::delete_skin_task(file, name); }); }));
}

Element skins_page() {
    const skins::Skins store = skins::use_skins();
    // A copy of the list, compared entry by entry: the cards are rebuilt only when it really changed.
    const auto list = rx::create_memo([store] { return store.installed.get(); });
    Element header = shell::header_row(fw::i18n::tr("nav.skins"), [] { return fw::i18n::tr("skins.subtitle"); },
                                       {fw::ui::box(style().row().items_center().gap(kit::SPACE_LG_PX))
                                            .child(skins_busy_indicator())
                                            .child(install_button())});
    // Only this child depends on the installed list. The header, the settings and the hint are
    // built once beside it, so installing or deleting a skin does not disturb them.
    Element cards = fw::ui::box().child(fw::ui::reactive_child<std::vector<skins::SkinEntry>>(
        [list] { return list.get(); },
        [](const std::vector<skins::SkinEntry>& entries) -> fw::ui::Built {
            // An empty list replaces the grid with a message; the install button stays within
            // reach because it sits in the header.
            if (entries.empty())
                return empty_state_view(kit::Icon::Palette, fw::i18n::tr("skins.empty_title"),
                                        fw::i18n::tr("skins.empty_body"), std::nullopt);
            Element grid = fw::ui::box(style().row().wrap().gap(kit::SPACE_XL_PX));
            for (Element& card : skins_page_body(entries))
                grid.child(card);
            return grid;
        }));
    return page_column(fw::ui::box(style().gap(kit::SPACE_4XL_PX))
                           .test_id(SKINS_PAGE_TEST_ID)
                           .child(header)
                           .child(settings_section())
                           .child(drop_hint_row())
                           .child(cards));
}

}  // namespace tolvex::pages
