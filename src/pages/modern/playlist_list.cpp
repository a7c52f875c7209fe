/*
 * Builds the play queue as a keyed list inside a clipped box with the skin's background. The
 * skin's colours are resolved once, when the editor is built, and captured by value for the rows.
 * The queue is read in the list's source function and the current index in each row's colour
 * source, so a queue change goes through the keyed list while a change of the current index only
 * recolours row texts.
 */
#include "pages/modern/playlist_list.h"

#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/keyed_children.h"
#include "framework/ui/input/gestures.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_sprites.h"
#include "pages/modern/modern_host_state.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "wal/engine/builder/skin_builder.h"

#include <utility>

namespace tolvex::pages::modern {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

namespace {

// Maps 8-bit channels to the range 0 to 1: 255 gives 1.0 and 51 gives 0.2.
fw::ui::ColourValue colour_value(SkinColor color) {
    return fw::ui::ColourValue(fw::ui::Rgba{float(color.r) / 255.0f, float(color.g) / 255.0f, float(color.b) / 255.0f,
                                            float(color.a) / 255.0f});
}

}  // namespace

// Starts from the defaults, so each early return still gives a complete set of colours. The borrow
// is held to the end of the function because the model pointer comes from the engine inside the
// host state.
PlaylistEditorColors playlist_editor_colors() {
    PlaylistEditorColors colors;
    // A build while the host state is held for writing is a programming error: the borrow stops it.
    const auto host = modern_host().borrow();
    if (!*host)
        return colors;
    const wal::model::SkinModel* model = wal::engine::builder::skin_model_of((*host)->engine);
    if (!model)
        return colors;
    // Each id falls back on its own, so a skin that defines only one of the three colours keeps
    // the defaults for the other two.
    const auto resolve = [model](const char* id, SkinColor fallback) {
        return wal::raster::resolve_skin_color(*model, id).value_or(fallback);
    };
    colors.background = resolve("wasabi.list.background", LIST_BACKGROUND_DEFAULT);
    colors.rows.normal = resolve("wasabi.list.text", LIST_TEXT_DEFAULT);
    colors.rows.current = resolve("wasabi.list.text.current", LIST_TEXT_CURRENT_DEFAULT);
    return colors;
}

std::vector<PlaylistRow> playlist_editor_items() {
    std::vector<Track> queue = player::read_queue();
    std::vector<PlaylistRow> rows;
    rows.reserve(queue.size());
    for (std::size_t i = 0; i < queue.size(); ++i)
        rows.push_back(PlaylistRow{i, std::move(queue[i])});
    return rows;
}

// With a queue of A, B, C, removing A turns B's key from (1, B) into (0, B), so B gets a new row
// rather than keeping its old one.
PlaylistRowKey playlist_row_key(const PlaylistRow& row) {
    return {row.position, row.track.id};
}

std::string playlist_row_text(const PlaylistRow& row) {
    std::string text = std::to_string(row.position + 1) + ". ";
    if (!row.track.artist.empty())
        text += row.track.artist + " \u2014 ";
    return text + row.track.title;
}

PlaylistRow read_playlist_row(fw::reactive::Signal<PlaylistRow> item) {
    return item.with_untracked([](const PlaylistRow& row) {
        return PlaylistRow{row.position, player::clone_track(row.track)};
    });
}

// Compares positions and not tracks, so of two rows with the same track only the one at the
// current position is highlighted. With no current index every row gets the normal colour.
SkinColor playlist_row_text_color(std::uint64_t position, PlaylistRowColors colors) {
    const auto current = player::read_current_queue_index();
    return current && *current == position ? colors.current : colors.normal;
}

// Each press with a count of 2 or more plays the row, so a triple click calls play_index twice.
void play_row_on_double_click(std::uint64_t position, const fw::ui::PressEvent& event) {
    if (event.click_count < 2)
        return;
    player::play_index(position);
}

Element playlist_editor_row(fw::reactive::Signal<PlaylistRow> item, fw::reactive::Signal<std::size_t> index,
                            PlaylistRowColors colors) {
    (void)index;
    const PlaylistRow row = read_playlist_row(item);
    // Capturing the position by value is sound because it is part of the row's key: a different
    // position means a different row, never this one with a new number.
    const std::uint64_t position = row.position;
    const fw::ui::Source<fw::ui::ColourValue> text_colour(
        [position, colors] { return colour_value(playlist_row_text_color(position, colors)); });
    // 11 px in the skin's own 16 px rows: a skin's pixel size, not the program's type scale.
    Element text = kit::text_element(playlist_row_text(row))
                       .style(Style().font_size(11).one_line().colour(text_colour))
                       .test_id("skin-playlist-text-" + std::to_string(position));
    return fw::ui::box(Style().height(16).padding_x(fw::ui::Len(4)).row().align_items(fw::ui::layout::Align::Center))
        .test_id("skin-playlist-row-" + std::to_string(position))
        .child(text)
        .apply(fw::ui::on_press(
            [position](const fw::ui::PressEvent& event) { play_row_on_double_click(position, event); }));
}

Element skin_playlist_editor() {
    const PlaylistEditorColors colors = playlist_editor_colors();
    // Copied out for the row builder, which also runs for rows added later, when the locals of
    // this function are gone.
    const PlaylistRowColors row_colors = colors.rows;
    Element inner =
        fw::ui::box(Style().width(fw::ui::percent(100)).height(fw::ui::percent(100)))
            .child(fw::ui::keyed<PlaylistRow, PlaylistRowKey>(
                [] { return playlist_editor_items(); }, [](const PlaylistRow& row) { return playlist_row_key(row); },
                [row_colors](fw::reactive::Signal<PlaylistRow> item, fw::reactive::Signal<std::size_t> index) {
                    return playlist_editor_row(item, index, row_colors);
                }));
    return classic::style_inset_zero(fw::ui::box(Style().background(colour_value(colors.background)).overflow_hidden()))
        .test_id("skin-playlist-editor")
        .child(inner);
}

}  // namespace tolvex::pages::modern
