/*
 * Turns the window's size and the shell's readers into a memo of the stage's frame, and hands that
 * memo to the playback stage inside a layer that covers the window. The stage depends on the memos
 * alone and asks neither the window nor the shell itself.
 */
#include "windows/playback_host_view.h"

#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"
#include "player/store/player_store.h"
#include "windows/playback_stage.h"

#include <QPointer>

namespace tolvex::player {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

// The window around the current owner, found once; its size is read tracked from then on.
std::function<fw::ui::layout::Size()> window_size_reader() {
    // The search needs the owner that is current during this call, so it cannot wait until the
    // returned function runs. The QPointer turns null when the window is destroyed, and the size
    // is then a default one.
    fw::ui::WindowInput* input = fw::ui::WindowInput::around_current_owner();
    QPointer<fw::ui::WindowSurface> window = input ? &input->window() : nullptr;
    return [window]() -> fw::ui::layout::Size { return window ? window->viewport() : fw::ui::layout::Size{}; };
}

template <class T>
T read_or(const std::function<T()>& read, T fallback) {
    // Calling an empty std::function throws, so a reader the environment leaves out counts as its
    // fallback.
    return read ? read() : fallback;
}

}  // namespace

fw::reactive::Memo<StageFrame> create_stage_placement(const StageEnvironment& environment) {
    // The size reader is made once, as the memo is created, and the environment is copied because
    // the memo outlives this call.
    return fw::reactive::create_memo([size = window_size_reader(), environment] {
        const fw::ui::layout::Size window = size();
        return stage_frame(StageInputs{
            .window_width = window.width,
            .window_height = window.height,
            .on_video_page = read_or(environment.on_video_page, false),
            .sidebar_collapsed = read_or(environment.sidebar_collapsed, false),
            .top_inset = read_or(environment.top_inset, 0.0f),
        });
    });
}

Element playback_host_view(StageEnvironment environment) {
    (void)use_player();
    const fw::reactive::Memo<StageFrame> placement = create_stage_placement(environment);
    const fw::reactive::Memo<bool> on_video_page =
        fw::reactive::create_memo([read = environment.on_video_page] { return read_or(read, false); });
    return fw::ui::box(style().absolute().inset(0).pointer_events(fw::ui::PointerEvents::BoxNone))
        .test_id(PLAYBACK_HOST_ID)
        .child(playback_stage(StageView{placement, on_video_page, environment.open_video_page}));
}

}  // namespace tolvex::player
