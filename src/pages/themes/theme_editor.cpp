/*
 * Builds the editor for a custom theme: colour, tint, corner, glow and image controls, previews of
 * both appearances, and a bar that saves the result. The editing controls share one signal, the
 * working palette, which they read through closures and so follow whoever changed it. They write
 * through edit_working_palette, which updates the signal and then the settings, as a live value
 * during a drag and as a saved one at its end. The status bar follows the origin in the settings
 * instead, and from it offers to update a saved theme or only to save a new one.
 */
#include "pages/themes/theme_editor.h"

#include "backdrops/backdrop_import.h"
#include "backdrops/backdrops_store.h"
#include "backdrops/backdrops_sync.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/ui/controls/colour_picker.h"
#include "framework/ui/controls/popover.h"
#include "framework/ui/controls/switch_control.h"
#include "framework/ui/controls/value_slider.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/theme/theme_state.h"
#include "kit/choice/choice_control.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "pages/frame/text_field.h"
#include "pages/themes/theme_preview.h"
#include "settings/theme_writers.h"
#include "themes/contrast.h"
#include "themes/derive_theme_colors.h"
#include "themes/hex_colour.h"
#include "themes/presets.h"
#include "themes/surface_family.h"

#include <cmath>
#include <memory>

namespace tolvex::pages {

namespace {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::Style;
using fw::ui::style;
using fw::ui::token;

// The five colour fields of a palette.
struct ColourField {
    // Goes into the test ids of the trigger and of its colour text.
    const char* id;
    const char* label_key;
    // Returns a reference into the palette it is given, so one entry serves for reading and for
    // writing. The reference is good only as long as that palette is.
    std::string& (*field)(themes::Palette&);
};

// The order is relied on: gradient_bar takes entries 1 to 3, and custom_tab_body takes 0 for the
// accent and 4 for the surface. Moving or inserting an entry means changing those indices.
const ColourField COLOUR_FIELDS[] = {
    {"accent", "themes.accent", [](themes::Palette& p) -> std::string& { return p.accent; }},
    {"gradient-0", "themes.gradient_start", [](themes::Palette& p) -> std::string& { return p.gradient[0]; }},
    {"gradient-1", "themes.gradient_middle", [](themes::Palette& p) -> std::string& { return p.gradient[1]; }},
    {"gradient-2", "themes.gradient_end", [](themes::Palette& p) -> std::string& { return p.gradient[2]; }},
    {"surface", "themes.surfaces", [](themes::Palette& p) -> std::string& { return p.surface; }},
};

EditPhase phase_of(fw::ui::SliderPhase phase) {
    // Any slider phase other than Live counts as final, so in doubt an edit is saved and not left
    // as a live value.
    return phase == fw::ui::SliderPhase::Live ? EditPhase::Live : EditPhase::Final;
}

Element text_of(const std::string& text, float size, float weight, const char* colour = "foreground") {
    return fw::ui::text(text).style(style().font_size(size).font_weight(weight).colour(token(colour)));
}

Element labelled_section(const std::string& title, Element control, std::optional<std::string> help) {
    Element section =
        fw::ui::box(style().gap(kit::SPACE_SM_PX)).child(text_of(title, kit::TEXT_SM_PX, 600)).child(control);
    if (help)
        section.child(fw::ui::text(*help).style(style().font_size(kit::TEXT_XS_PX).colour(token("muted-foreground"))));
    return section;
}

Element small_button(kit::ButtonVariant look, std::optional<kit::Icon> icon, const std::string& label,
                     const char* test_id, std::function<void()> action) {
    Element button = kit::button_style(look, kit::ControlSize::Small, kit::ControlShape::Rounded)
                         .style(style().padding_x(10))
                         .label(label)
                         .test_id(test_id);
    if (icon)
        button.child(kit::icon_element(*icon, 14));
    button.child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, std::move(action));
}

// The themes code and the UI framework have separate types for the same four components; the
// values pass over unscaled.
fw::ui::Hsla to_framework(themes::Hsla c) {
    return fw::ui::Hsla{c.h, c.s, c.l, c.a};
}

// Up to 16 colours: each preset's accent, gradient start and end, without repeats.
std::vector<fw::ui::Hsla> preset_swatch_colours() {
    std::vector<fw::ui::Hsla> colours;
    std::vector<std::string> seen;
    for (const themes::ThemePreset& preset : themes::THEME_PRESETS) {
        for (const std::string_view text : {preset.accent, preset.from, preset.to}) {
            const themes::Hsla colour = themes::parse_hex_colour_or_fallback(text);
            // Colours are compared in the form hex_colour_text writes, so two spellings that parse
            // to the same colour count once.
            const std::string hex = themes::hex_colour_text(colour);
            if (std::ranges::find(seen, hex) != seen.end())
                continue;
            seen.push_back(hex);
            colours.push_back(to_framework(colour));
        }
    }
    // Cut only after the repeats are gone, so the limit counts distinct colours: of 20, the first
    // 16 in preset order stay.
    if (colours.size() > 16)
        colours.resize(16);
    return colours;
}

// The factor multiplies the stored alpha and does not replace it: a colour stored at 0.5 and drawn
// with 0.14 comes out at 0.07.
fw::ui::Rgba drawn_colour(const std::string& stored, float alpha_factor = 1.0f) {
    const themes::Rgba rgba = themes::to_rgba(themes::parse_hex_colour_or_fallback(stored));
    return fw::ui::Rgba{rgba.r, rgba.g, rgba.b, rgba.a * alpha_factor};
}

// Whether a trigger stretches: the accent's and the surface's end in a spacer, the gradient's sit in
// their bar at their natural width.
enum class TriggerWidth : std::uint8_t { Natural, Stretched };

// A trigger's parts: 5 px, the 26 px swatch, 8 px, the code's 68 px and 12 px.
constexpr float CODE_WIDTH_PX = 68.0f;
// Comes to 119 px. It repeats the paddings, gap and swatch size of colour_picker_for, so a change
// of the trigger's style has to be made here too, or the codes show in a bar too narrow for them.
constexpr float TRIGGER_WITH_CODE_PX = 5.0f + 26.0f + 8.0f + CODE_WIDTH_PX + 12.0f;
// One constant for the bar's padding and for the width test in gradient_bar, which keeps the two
// in step.
constexpr float GRADIENT_BAR_PADDING_PX = 5.0f;

// The 36 px trigger: the colour's swatch and its text on a faint wash of the colour; a press opens the
// colour picker in a popover.
// `shows_code`, when given, is read tracked: the colour's text stands only while it holds.
Element colour_picker_for(const ColourField& field, const rx::Signal<themes::Palette>& working, TriggerWidth width,
                          std::function<bool()> shows_code = {}) {
    // The accessor wants a palette it may write to, hence the cast, but it is only read here. The
    // lambda returns the string by value, so the copy is made while the signal's palette is still
    // borrowed.
    const auto read = [field, working] {
        return working.with(
            [&field](const themes::Palette& p) { return field.field(const_cast<themes::Palette&>(p)); });
    };
    fw::ui::Popover popover = fw::ui::popover({.popup_style = style()
                                                                  .width(256)
                                                                  .padding(12)
                                                                  .gap(kit::SPACE_LG_PX)
                                                                  .radius(12)
                                                                  .background(token("popover"))
                                                                  .border(1, token("border"))
                                                                  .shadow_preset("xl")});
    // Wash, swatch and code each call read(), so a change of the working palette repaints them
    // without building the trigger again. The code is the parsed colour written out anew, so it
    // may be spelled differently from the stored text. The label names the field, which keeps the
    // trigger recognisable when the code is hidden.
    Element trigger =
        fw::ui::box(style()
                        .row()
                        .items_center()
                        .gap(kit::SPACE_MD_PX)
                        .height(36)
                        .padding_left(5)
                        .padding_right(12)
                        .pill()
                        .background([read] { return fw::ui::ColourValue(drawn_colour(read(), 0.14f)); })
                        .cursor(fw::ui::Cursor::Pointer)
                        .focus_visible(style().outline(2, token("ring")).outline_offset(2)))
            .role(fw::ui::Role::Button)
            .focusable()
            .label(fw::i18n::tr(field.label_key))
            .test_id(colour_trigger_test_id(field.id))
            .child(fw::ui::box(style().size(26, 26).shrink(0).pill().border(1, token("border")).background([read] {
                return fw::ui::ColourValue(drawn_colour(read()));
            })))
            .child(
                fw::ui::text([read] { return themes::hex_colour_text(themes::parse_hex_colour_or_fallback(read())); })
                    .style(style()
                               .width(CODE_WIDTH_PX)
                               .shrink(1)
                               .min_width(0)
                               .font_size(kit::TEXT_BASE_PX)
                               .one_line()
                               .colour(token("muted-foreground"))
                               .display_none([shows_code] { return shows_code && !shows_code(); }))
                    .test_id(colour_text_test_id(field.id)));
    // The spacer takes the width left over, so the swatch and the code stay at the left while the
    // whole pill can be pressed.
    if (width == TriggerWidth::Stretched)
        trigger.child(fw::ui::box(style().grow(1).shrink(1)));
    else
        // Three triggers are wider than the narrowest column: in the bar they give up their text first.
        trigger.style(style().shrink(1).min_width(0).overflow_hidden());
    popover.trigger(trigger);
    popover.child(fw::ui::colour_picker(
        {.value = [read] { return to_framework(themes::parse_hex_colour_or_fallback(read())); },
         .on_change =
             [field, working](fw::ui::Hsla colour, fw::ui::SliderPhase phase) {
                 // The palette holds text, so each change from the picker is written as hex before
                 // it is stored, alpha included in the colour handed over.
                 const std::string stored =
                     themes::hex_colour_text(themes::Hsla{colour.h, colour.s, colour.l, colour.a});
                 // The inner closure may capture by reference because edit_working_palette calls
                 // it before it returns.
                 edit_working_palette(
                     working, [&field, &stored](themes::Palette& p) { field.field(p) = stored; }, phase_of(phase));
             },
         .swatches = preset_swatch_colours(),
         .area_label = fw::i18n::tr("themes.picker_area"),
         .hue_label = fw::i18n::tr("themes.picker_hue"),
         .hex_label = fw::i18n::tr("themes.picker_hex")}));
    // The popover's element holds the trigger at the trigger's own width; here the trigger takes the
    // element's width, so it can stretch (the accent, the surface) or shrink (in the bar).
    Element element = popover.element();
    element.style(style().align_items(fw::ui::layout::Align::Stretch));
    if (width == TriggerWidth::Natural)
        element.style(style().shrink(1).min_width(0));
    return element;
}

// The gradient itself as a pill, left to right, with the picker of each stop at its place.
Element gradient_bar(const rx::Signal<themes::Palette>& working) {
    // The read happens inside the gradient's closure, so the bar is repainted with each step of a
    // drag in one of its pickers.
    const auto stop = [working](int index) {
        return fw::ui::ColourValue(
            drawn_colour(working.with([index](const themes::Palette& p) { return p.gradient[index]; })));
    };
    // The codes stand while all three fit whole; a narrower bar shows the swatches alone (each trigger
    // still names its colour, and its picker shows the code).
    const auto bar_width = rx::create_signal(0.0f);
    // Three triggers of 119 px and two paddings of 5 px need 367 px: at 367 the codes show, at 366
    // they do not. The width starts at 0, so they stay hidden until the first layout has measured
    // the bar.
    const auto codes_fit = [bar_width] {
        return bar_width.get() >= 3.0f * TRIGGER_WITH_CODE_PX + 2.0f * GRADIENT_BAR_PADDING_PX;
    };
    Element bar = fw::ui::box(style()
                                  .row()
                                  .items_center()
                                  .justify(fw::ui::layout::Justify::SpaceBetween)
                                  .height(42)
                                  .padding_x(GRADIENT_BAR_PADDING_PX)
                                  .pill()
                                  .border(1, token("border"))
                                  .gradient([stop] {
                                      return fw::ui::LinearGradient{
                                          fw::ui::GradientDirection::to(1, 0),
                                          {{stop(0), std::nullopt}, {stop(1), std::nullopt}, {stop(2), std::nullopt}}};
                                  }))
                      .test_id(THEME_GRADIENT_BAR_TEST_ID)
                      .on_layout([bar_width](fw::ui::layout::Size size) { bar_width.set(size.width); });
    // Entries 1 to 3 are the gradient's start, middle and end, the same order as the stops painted
    // above, so each trigger lies over its own colour.
    for (int i = 1; i <= 3; ++i)
        bar.child(colour_picker_for(COLOUR_FIELDS[i], working, TriggerWidth::Natural, codes_fit));
    return bar;
}

fw::ui::Rgba track_colour(themes::Hsla colour) {
    const themes::Rgba rgba = themes::to_rgba(colour);
    return fw::ui::Rgba{rgba.r, rgba.g, rgba.b, rgba.a};
}

}  // namespace

// Works out both ends of the tint track against the card. The start is a weak mix of the surface
// colour into the card and the end is the surface colour itself; stand_apart then moves either one
// that lies too close to the card. Both ends are made opaque, whatever alpha the surface or the
// card has.
TintTrackColours tint_track_colours(const std::string& surface, fw::ui::Rgba card) {
    const themes::Hsla colour = themes::parse_hex_colour_or_fallback(surface);
    const themes::Rgba full = themes::to_rgba(colour);
    const themes::Hsla under = themes::to_hsla(themes::Rgba{card.r, card.g, card.b, 1.0f});
    // The faint wash, laid over the card as it is drawn.
    const auto over_card = [](float share, float channel, float card_channel) {
        // A plain mix of one channel: with a share of 0.25, a channel of 1 over a card channel of
        // 0.2 gives 0.25 + 0.15 = 0.4.
        return share * channel + (1.0f - share) * card_channel;
    };
    const themes::Hsla wash = themes::to_hsla(themes::Rgba{over_card(TINT_WASH_ALPHA, full.r, card.r),
                                                           over_card(TINT_WASH_ALPHA, full.g, card.g),
                                                           over_card(TINT_WASH_ALPHA, full.b, card.b), 1.0f});
    const themes::Hsla cards[] = {under};
    // The end keeps to its own side of the card: a surface lighter than the card may only be
    // pushed lighter, a darker one darker. Equal luminance counts as lighter.
    const bool end_lighter = themes::relative_luminance(colour) >= themes::relative_luminance(under);
    const themes::Hsla end = themes::stand_apart(themes::Hsla{colour.h, colour.s, colour.l, 1.0f}, cards,
                                                 themes::CLEARLY_APART, end_lighter);
    // The wash lies too near the card to have a side of its own, so the card decides: lighter on a
    // dark card, darker on a light one.
    return {track_colour(themes::stand_apart(wash, cards, themes::CLEARLY_APART, themes::counts_as_dark(under))),
            track_colour(end)};
}

namespace {

Element tint_row(const rx::Signal<themes::Palette>& working) {
    const auto tint = [working] { return working.with([](const themes::Palette& p) { return p.tint; }); };
    // The track runs from a faint wash of the surface colour to the colour itself, as the tint does, both
    // ends set clearly apart from the card the editor lies on (a black surface on a near-black card).
    const auto track = [working] {
        const std::string surface = working.with([](const themes::Palette& p) { return p.surface; });
        // White stands in when the theme has no "card" colour. The lookup is made each time the
        // track is evaluated, not once when the row is built.
        return tint_track_colours(surface, fw::ui::theme_rgba("card").value_or(fw::ui::WHITE));
    };
    // The slider counts in whole percent while the palette holds a fraction: 0.37 shows as 37, and
    // 37 is stored as 0.37. Rounding keeps float noise out of the slider's position. The filled
    // range is fully transparent, so the gradient stays visible along the whole track, on both
    // sides of the thumb.
    Element slider = fw::ui::value_slider(
        {.value = [tint] { return std::round(tint() * 100.0f); },
         .on_change =
             [working](float value, fw::ui::SliderPhase phase) {
                 edit_working_palette(
                     working, [value](themes::Palette& p) { p.tint = value / 100.0f; }, phase_of(phase));
             },
         .label = fw::i18n::tr("themes.tint"),
         .root_style = style().grow(1).shrink(1).basis(0).min_width(80),
         .track_style = style().border(1, token("border")).gradient([track] {
             const TintTrackColours colours = track();
             return fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 0),
                                           {{fw::ui::ColourValue(colours.start), std::nullopt},
                                            {fw::ui::ColourValue(colours.end), std::nullopt}}};
         }),
         .range_style = style().opacity(0),
         .thumb_style = style().background([track] { return fw::ui::ColourValue(track().end); })});
    slider.test_id(THEME_TINT_SLIDER_TEST_ID);
    // The percentage has a fixed width of 40 px, so the slider does not change its length when the
    // text goes from "9%" to "100%".
    return fw::ui::box(style().row().items_center().gap(kit::SPACE_LG_PX).grow(1).basis(0).min_width(200))
        .child(slider)
        .child(
            fw::ui::text([tint] { return tint_percent_label(tint()); })
                .style(
                    style().width(40).font_size(kit::TEXT_SM_PX).font_weight(500).text_align(fw::ui::TextAlign::Right))
                .test_id(THEME_TINT_LABEL_TEST_ID));
}

Element corners_choice(const rx::Signal<themes::Palette>& working) {
    // The labels are functions, so the translation is looked up when a label is drawn. Each option
    // carries its enum value, which the control hands back as a plain number.
    std::vector<kit::ChoiceOption> options{
        kit::choice_option([] { return fw::i18n::tr("themes.corners_sharp"); }, std::nullopt, themes::Corners::Sharp),
        kit::choice_option([] { return fw::i18n::tr("themes.corners_soft"); }, std::nullopt, themes::Corners::Soft),
        kit::choice_option([] { return fw::i18n::tr("themes.corners_round"); }, std::nullopt, themes::Corners::Round),
    };
    return kit::choice_control(
        std::move(options),
        [working] {
            return static_cast<std::uint32_t>(working.with([](const themes::Palette& p) { return p.corners; }));
        },
        [working](std::uint32_t value) {
            // The control deals in numbers, so the range is checked before the cast: 0 to 2 are
            // the three corner styles, and anything above becomes Soft, which keeps a value
            // outside the enum from reaching the palette.
            const auto corners = value <= 2 ? static_cast<themes::Corners>(value) : themes::Corners::Soft;
            // A choice has no drag, so it is final at once.
            edit_working_palette(
                working, [corners](themes::Palette& p) { p.corners = corners; }, EditPhase::Final);
        });
}

Element glow_row(const rx::Signal<themes::Palette>& working) {
    return fw::ui::box(style().row().items_center().gap(kit::SPACE_XL_PX))
        .child(fw::ui::box(style().grow(1).shrink(1).basis(0).gap(kit::SPACE_2XS_PX))
                   .child(text_of(fw::i18n::tr("themes.glow"), kit::TEXT_LG_PX, 500))
                   .child(fw::ui::text(fw::i18n::tr("themes.glow_help"))
                              .style(style().font_size(kit::TEXT_XS_PX).colour(token("muted-foreground")))))
        .child(fw::ui::switch_control(
                   {.value = [working] { return working.with([](const themes::Palette& p) { return p.glow; }); },
                    .on_change =
                        [working](bool on) {
                            // Like the corners, a switch has no live phase, so each flip is saved
                            // directly.
                            edit_working_palette(
                                working, [on](themes::Palette& p) { p.glow = on; }, EditPhase::Final);
                        },
                    .label = fw::i18n::tr("themes.glow"),
                    .knob_style = style().background(token("card"))})
                   .test_id(THEME_GLOW_TEST_ID));
}

Element image_section(const rx::Signal<themes::Palette>& working) {
    // Gives a copy of the image's name, or nothing when the palette has no backdrop. The
    // thumbnail, the wording of the choose button, the remove button and the opacity row all hang
    // on it.
    const auto image_name = [working] {
        return working.with([](const themes::Palette& p) {
            return p.backdrop ? std::optional<std::string>(p.backdrop->image) : std::nullopt;
        });
    };
    const auto has_image = [image_name] { return image_name().has_value(); };
    Element thumbnail =
        fw::ui::box(style()
                        .width(72)
                        .height(44)
                        .overflow_hidden()
                        .radius_from([] { return fw::ui::px(fw::ui::theme_number("radius-sm").value_or(8.0f)); })
                        .border(1, token("border"))
                        .background(token("muted"))
                        .center())
            .test_id(THEME_THUMBNAIL_TEST_ID)
            .child(fw::ui::reactive_child([image_name]() -> fw::ui::Built {
                const auto name = image_name();
                // A name does not guarantee an image: while the store gives none, the placeholder
                // icon shows, yet has_image stays true, so the image can still be changed or
                // removed. The lookup stands before the untracked part, so that what it reads can
                // bring about a rebuild.
                const auto image = name ? backdrops::backdrop_image(*name) : std::nullopt;
                // The elements are built untracked, so signals read while building them do not
                // become reasons to rebuild the thumbnail.
                return rx::untrack([&]() -> Element {
                    if (!image)
                        return kit::icon_element(kit::Icon::Image, 16).style(style().colour(token("muted-foreground")));
                    return fw::ui::image(fw::ui::ImageSource(*image))
                        .style(style().width(72).height(44).object_fit(fw::ui::ObjectFit::Cover));
                });
            }));
    Element choose = fw::ui::box().child(fw::ui::reactive_child([has_image]() -> fw::ui::Built {
        // The one tracked read of this child; the label depends on it, and the button below is
        // built untracked. The press only starts the import and does not touch the working palette
        // itself.
        const bool replacing = has_image();
        return rx::untrack([&] {
            return small_button(kit::ButtonVariant::Outline, kit::Icon::Image,
                                fw::i18n::tr(replacing ? "themes.image_change" : "themes.image_choose"),
                                THEME_IMAGE_CHOOSE_TEST_ID, [] { backdrops::start_backdrop_import(); });
        });
    }));
    const auto remove = [working] {
        // The palette is saved without its backdrop before the sync starts. In the other order the
        // sync would run while the palette still names the image.
        edit_working_palette(
            working, [](themes::Palette& p) { p.backdrop.reset(); }, EditPhase::Final);
        backdrops::spawn_backdrops_sync();
    };
    Element row = fw::ui::box(style().row().wrap().items_center().gap(kit::SPACE_MD_PX))
                      .child(thumbnail)
                      .child(choose)
                      .child(fw::ui::show_when(has_image, [remove] {
                          return small_button(kit::ButtonVariant::Ghost, kit::Icon::Trash,
                                              fw::i18n::tr("themes.image_remove"), THEME_IMAGE_REMOVE_TEST_ID, remove);
                      }));
    const auto opacity = [working] {
        // Gives 0 without a backdrop, so a late evaluation, just after the image was removed, has
        // a value to return.
        return working.with([](const themes::Palette& p) { return p.backdrop ? p.backdrop->opacity : 0.0f; });
    };
    // The opacity row exists only while there is an image, and is built anew when one is chosen
    // after a removal, starting from the new backdrop's own opacity.
    Element column =
        fw::ui::box(style().gap(kit::SPACE_LG_PX)).child(row).child(fw::ui::show_when(has_image, [working, opacity] {
            return fw::ui::box(style().row().items_center().gap(kit::SPACE_LG_PX))
                .child(fw::ui::text(fw::i18n::tr("themes.image_opacity")).style(style().font_size(kit::TEXT_SM_PX)))
                .child(fw::ui::value_slider({.value = [opacity] { return std::round(opacity() * 100.0f); },
                                             .on_change =
                                                 [working](float value, fw::ui::SliderPhase phase) {
                                                     edit_working_palette(
                                                         working,
                                                         [value](themes::Palette& p) {
                                                             // A last slider event can arrive after the image is
                                                             // gone. It then changes nothing, and does not bring
                                                             // back a backdrop without an image.
                                                             if (p.backdrop)
                                                                 p.backdrop->opacity = value / 100.0f;
                                                         },
                                                         phase_of(phase));
                                                 },
                                             .label = fw::i18n::tr("themes.image_opacity"),
                                             .root_style = style().grow(1).basis(0).min_width(80)}))
                .child(fw::ui::text([opacity] {
                           // The tint's label function serves here as well, since both values are
                           // fractions shown as a percentage from 0 to 100.
                           return tint_percent_label(opacity());
                       }).style(style().width(40).font_size(kit::TEXT_SM_PX)));
        }));
    return labelled_section(fw::i18n::tr("themes.image"), column, fw::i18n::tr("themes.image_help"));
}

// One appearance's miniature under its heading (the sun or the moon and the appearance's name, in the
// current interface's colours).
Element appearance_preview(std::shared_ptr<const themes::ResolvedTheme> theme, themes::Appearance appearance) {
    // Picks the icon and the wording here; the miniature itself is told the appearance, because
    // the resolved theme it receives covers both.
    const bool dark = appearance == themes::Appearance::Dark;
    return fw::ui::box(style().gap(kit::SPACE_SM_PX))
        .child(fw::ui::box(style().row().items_center().gap(kit::SPACE_SM_PX).colour(token("muted-foreground")))
                   .child(kit::icon_element(dark ? kit::Icon::Moon : kit::Icon::Sun, 13))
                   .child(fw::ui::text(fw::i18n::tr(dark ? "settings.dark" : "settings.light"))
                              .style(style().font_size(kit::TEXT_XS_PX).font_weight(500))))
        .child(theme_preview(std::move(theme), 112, appearance));
}

// The working palette in light and, below it, in dark; derived once per change for both.
Element previews(const rx::Signal<themes::Palette>& working) {
    return fw::ui::box().child(fw::ui::reactive_child([working]() -> fw::ui::Built {
        // The whole palette is read tracked, so any edit, a drag's live steps included, derives
        // the theme again. The palette is copied out first, and the rest runs untracked.
        const themes::Palette palette = working.get();
        return rx::untrack([&] {
            // Shared because two miniatures need the same resolved theme: each holds its own
            // pointer, and the theme goes away with the last of them.
            auto theme = std::make_shared<const themes::ResolvedTheme>(themes::derive_theme_colors(palette));
            return fw::ui::box(style().gap(kit::SPACE_LG_PX))
                .test_id(THEME_PREVIEWS_TEST_ID)
                .child(appearance_preview(theme, themes::Appearance::Light))
                .child(appearance_preview(theme, themes::Appearance::Dark));
        });
    }));
}

// The open flag and the typed name are made here, so when the status bar rebuilds this control,
// the popover starts closed and the name box empty. The random source is copied into the closure,
// as a save happens long after this call returns.
Element save_control(const rx::Signal<themes::Palette>& working, bool editing, const RandomSource& random) {
    const rx::Signal<bool> open = rx::create_signal(false);
    const rx::Signal<std::string> name = rx::create_signal(std::string());
    // The order matters. The typed name is taken before the box is emptied, and both signals are
    // written before the save, because saving changes the origin, which makes the status bar
    // rebuild this control and end the signals. The palette is read at the moment of the press, so
    // it holds the latest edit.
    const auto confirm = [working, open, name, random] {
        const std::string typed = name.get_untracked();
        name.set(std::string());
        open.set(false);
        save_theme_as_new(typed, working.get_untracked(), random);
    };
    // The popover shares the open signal, which is how the confirm and cancel closures can close
    // it from outside.
    fw::ui::Popover popover = fw::ui::popover({.popup_style = style()
                                                                  .width(280)
                                                                  .padding(12)
                                                                  .gap(kit::SPACE_LG_PX)
                                                                  .radius(12)
                                                                  .background(token("popover"))
                                                                  .border(1, token("border"))
                                                                  .shadow_preset("xl"),
                                               .starting_style = style().opacity(0).scale(0.96f).translate_y(-4),
                                               .ending_style = style().opacity(0).scale(0.98f),
                                               .open = open});
    const std::string label = fw::i18n::tr(editing ? "themes.save_as_new" : "themes.save");
    // While a saved theme is being edited, the status bar already has a primary button for saving
    // into it, so this one steps back to the outline look; otherwise it is the main action.
    Element trigger =
        kit::button_style(editing ? kit::ButtonVariant::Outline : kit::ButtonVariant::Primary, kit::ControlSize::Small,
                          kit::ControlShape::Rounded)
            .style(style().padding_x(10))
            .label(label)
            .test_id(THEME_SAVE_TEST_ID)
            .child(kit::icon_element(kit::Icon::Plus, 14))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    popover.trigger(trigger);
    // Enter in the box saves as the confirm button does.
    Element field = text_field(name, fw::i18n::tr("themes.name_placeholder"), std::nullopt, confirm);
    field.test_id(THEME_SAVE_NAME_TEST_ID);
    // Cancel only closes the popover and leaves the name signal alone, so a name typed before is
    // still held when it opens again; confirming empties it.
    popover.child(text_of(fw::i18n::tr("themes.save_title"), kit::TEXT_LG_PX, 600))
        .child(field)
        .child(fw::ui::box(style().row().justify(fw::ui::layout::Justify::FlexEnd).gap(kit::SPACE_MD_PX))
                   .child(small_button(kit::ButtonVariant::Ghost, std::nullopt, fw::i18n::tr("common.cancel"),
                                       "theme-save-cancel", [open] { open.set(false); }))
                   .child(small_button(kit::ButtonVariant::Primary, kit::Icon::Check,
                                       fw::i18n::tr("themes.save_confirm"), THEME_SAVE_CONFIRM_TEST_ID, confirm)));
    return popover.element();
}

Element status_bar(const rx::Signal<themes::Palette>& working, const RandomSource& random) {
    // One memo serves the status text, the save changes button and the save control, so the saved
    // themes are searched once per settings change. An origin whose entry was deleted counts as
    // none, and the bar falls back to the unsaved state.
    const rx::Memo<std::optional<themes::Saved>> origin = rx::create_memo([] { return origin_saved_theme(); });
    const auto status = [origin] {
        const auto saved = origin.get();
        return saved ? fw::i18n::tr("themes.editing", {{"name", saved->name}}) : fw::i18n::tr("themes.unsaved");
    };
    return fw::ui::box(style()
                           .row()
                           .wrap()
                           .items_center()
                           .gap(kit::SPACE_MD_PX)
                           .padding(12)
                           .background(token("accent"))
                           .radius_from([] { return fw::ui::px(fw::ui::theme_number("radius-sm").value_or(8.0f)); }))
        .child(kit::icon_element(kit::Icon::Palette, 16).style(style().colour(token("foreground"))))
        .child(fw::ui::text(status)
                   .style(style()
                              .grow(1)
                              .shrink(1)
                              .basis(0)
                              .min_width(180)
                              .font_size(kit::TEXT_BASE_PX)
                              .font_weight(500)
                              .colour(token("foreground")))
                   .test_id(THEME_STATUS_TEST_ID))
        .child(fw::ui::show_when([origin] { return origin.get().has_value(); },
                                 [working] {
                                     // The palette is read when the button is pressed and not when
                                     // it is built, so edits made since then are included.
                                     // Untracked, as a press handler has nothing to re-run.
                                     return small_button(kit::ButtonVariant::Primary, kit::Icon::Check,
                                                         fw::i18n::tr("themes.save_changes"),
                                                         THEME_SAVE_CHANGES_TEST_ID,
                                                         [working] { update_saved_theme(working.get_untracked()); });
                                 }))
        .child(fw::ui::reactive_child([origin, working, random]() -> fw::ui::Built {
            // The origin is the only tracked read, so edits of the working palette do not rebuild
            // the control and an open name popover survives them.
            const bool editing = origin.get().has_value();
            return rx::untrack([&] { return save_control(working, editing, random); });
        }));
}

}  // namespace

std::string colour_text_test_id(std::string_view field) {
    // The field is an id from COLOUR_FIELDS: "accent" gives "theme-colour-accent".
    return "theme-colour-" + std::string(field);
}

std::string colour_trigger_test_id(std::string_view field) {
    return "theme-picker-" + std::string(field);
}

// The single way from a control to the settings. A drag has to end with a Final call, since that
// is the only path here that reaches save_custom_palette; Live calls just set the live palette.
// The change must be done when the function returns, as it gets a reference to a local copy.
void edit_working_palette(const rx::Signal<themes::Palette>& working,
                          const std::function<void(themes::Palette&)>& change, EditPhase phase) {
    // The change works on a copy, so readers of the signal are told once, with the finished
    // palette. The read is untracked, so an edit made inside an effect does not subscribe that
    // effect to the palette it changes.
    themes::Palette next = working.get_untracked();
    change(next);
    // The signal gets a copy because the local palette is moved into the settings call below. It
    // is set first, so the controls already show the new value when the settings change.
    working.set(next);
    if (phase == EditPhase::Final)
        settings::save_custom_palette(std::move(next));
    else
        settings::set_live_custom_palette(std::move(next));
}

std::string tint_percent_label(float tint) {
    const float percent = std::round(tint * 100.0f);
    // A tint of 0.374 gives "37%", 1.2 gives "100%" and -0.2 gives "0%". The finite test comes
    // before the cast because converting NaN to int is undefined; infinity therefore also gives
    // "0%" and not "100%". The clamp runs before the cast too, which keeps huge values within the
    // range of int.
    return std::to_string(std::isfinite(percent) ? static_cast<int>(std::clamp(percent, 0.0f, 100.0f)) : 0) + "%";
}

// Signal and random source are taken by value, as the closures made below keep their own copies
// and outlive this call.
Element custom_tab_body(rx::Signal<themes::Palette> working, RandomSource random) {
    // The surface picker and the tint slider share one wrapping row because they act together: the
    // picker sets the colour, the tint its strength. In a narrow column the slider drops below the
    // picker.
    Element surfaces = fw::ui::box(style().row().wrap().items_center().gap(kit::SPACE_MD_PX))
                           .child(colour_picker_for(COLOUR_FIELDS[4], working, TriggerWidth::Stretched))
                           .child(tint_row(working));
    Element left =
        fw::ui::box(style().grow(1).shrink(1).basis(0).min_width(300).gap(kit::SPACE_XL_PX))
            .child(labelled_section(fw::i18n::tr("themes.accent"),
                                    colour_picker_for(COLOUR_FIELDS[0], working, TriggerWidth::Stretched),
                                    fw::i18n::tr("themes.accent_help")))
            .child(labelled_section(fw::i18n::tr("themes.gradient"), gradient_bar(working),
                                    fw::i18n::tr("themes.gradient_help")))
            .child(labelled_section(fw::i18n::tr("themes.surfaces"), surfaces, fw::i18n::tr("themes.surfaces_help")))
            .child(labelled_section(fw::i18n::tr("themes.corners"),
                                    fw::ui::box(style().row()).child(corners_choice(working)), std::nullopt))
            .child(glow_row(working))
            .child(image_section(working));
    // Both columns need 300 px and may grow from there. Where the row cannot hold 600 px and the
    // gap between them, the previews wrap below the controls and take the full width.
    Element right =
        fw::ui::box(style().width(300).grow(1).gap(kit::SPACE_LG_PX))
            .child(previews(working))
            .child(fw::ui::box(style().row().gap(kit::SPACE_MD_PX))
                       .child(kit::icon_element(kit::Icon::Check, 14).style(style().colour(token("success"))))
                       .child(fw::ui::text(fw::i18n::tr("themes.contrast"))
                                  .style(style()
                                             .grow(1)
                                             .shrink(1)
                                             .basis(0)
                                             .font_size(kit::TEXT_XS_PX)
                                             .colour(token("muted-foreground")))));
    // The status bar stands outside the wrapping row, so it keeps the full width above the columns
    // and stays on top when they wrap.
    return fw::ui::box(style().gap(kit::SPACE_2XL_PX))
        .child(status_bar(working, random))
        .child(fw::ui::box(style().row().wrap().gap(kit::SPACE_2XL_PX)).child(left).child(right));
}

}  // namespace tolvex::pages
