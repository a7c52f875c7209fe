/*
 * Builds the text field that edits a playlist's name in place and sees to it that the edit ends
 * once. The typed text lives in a signal of its own, apart from the playlist, until the edit ends.
 * Submit, Escape and the loss of focus all go through one closure, which writes the name through
 * the library unless it was dropped and then turns `renaming` off.
 */
#include "shell/playlist_rename.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/cell.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/text_input/text_input.h"
#include "kit/controls/design_scale.h"
#include "library/playlist_writers.h"
#include "shell/style_tokens.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace tolvex::shell {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;

namespace {

constexpr float FIELD_HEIGHT_PX = 26.0f;
constexpr float FIELD_FONT_PX = kit::TEXT_LG_PX;

// How the field ends: Enter and the focus leaving keep the typed name, Escape drops it.
enum class RenameEnd : std::uint8_t { KeepName, DropName };

}  // namespace

Element playlist_rename_field(std::string id, reactive::Signal<Playlist> playlist, reactive::Signal<bool> renaming) {
    // The name is read untracked and only as a starting value, so a change to the playlist during
    // the edit does not overwrite what has been typed.
    const auto text = reactive::create_signal(playlist.get_untracked().name);
    // Enter, then the focus leaving as the field goes, must rename once.
    const auto done = reactive::create_flag_cell(false);
    // Each handler below holds its own copy of this closure, so `done` is a cell they share and
    // not a captured bool, which every copy would keep for itself.
    auto finish = [id = std::move(id), text, renaming, done](RenameEnd end) {
        // This also protects Escape: the field loses focus as it goes, and without the check that
        // second call would save the name the user just dropped.
        if (done.take())
            return;
        // The writer's result is discarded on purpose, so the field closes whatever the library
        // reports.
        if (end == RenameEnd::KeepName)
            (void)library::rename_playlist(id, text.get_untracked());
        // Comes last because turning this off may take the field away, and the typed text has to
        // be read before that.
        renaming.set(false);
    };

    fw::ui::TextInputProps props;
    props.value = text;
    props.placeholder = fw::i18n::tr("playlists.rename");
    props.on_submit = [finish] { finish(RenameEnd::KeepName); };
    Element field = fw::ui::text_input(std::move(props), Style()
                                                             .flex(1, 1, fw::ui::Len(0))
                                                             .min_width(0)
                                                             .height(FIELD_HEIGHT_PX)
                                                             .padding_x(6)
                                                             .font_size(FIELD_FONT_PX)
                                                             .font_weight(500)
                                                             .radius_from([] { return theme_radius_sm(); })
                                                             .background(fw::ui::token("background"))
                                                             .colour(fw::ui::token("foreground"))
                                                             .border(1, fw::ui::token("ring")))
                        .test_id(RENAME_FIELD_TEST_ID)
                        .label(fw::i18n::tr("playlists.rename"));
    // Other keys return without being consumed and stay available for typing. Escape is consumed
    // so that it ends only the rename and does not also act on something around the field.
    field.on<fw::ui::KeyEvent>([finish](const fw::ui::KeyEvent& event) {
        if (event.key != "escape")
            return;
        event.consume();
        finish(RenameEnd::DropName);
    });
    // Gaining focus is reported here too and has to be ignored, since the field is given focus
    // right after it is built and would otherwise close at once.
    field.on<fw::ui::FocusEvent>([finish](const fw::ui::FocusEvent& event) {
        if (!event.gained)
            finish(RenameEnd::KeepName);
    });
    // A press on the row must not reach the row's own handler (which would navigate).
    field.on<fw::ui::PressEvent>([](const fw::ui::PressEvent&) {});

    // The field reaches its row only after this function returns, so the focus has to wait for a
    // later frame.
    fw::ui::focus_after_next_frame(field);
    return field;
}

}  // namespace tolvex::shell
