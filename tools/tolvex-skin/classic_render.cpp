#include "classic_render.h"

#include "framework/reactive/memo.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/theme/theme.h"
#include "framework/ui/theme/theme_state.h"
#include "framework/ui/window/window_surface.h"
#include "history/history_store.h"
#include "pages/classic/classic_player_window.h"
#include "pages/classic/classic_stack.h"
#include "persist/kept_start.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "skins/classic/classic_skin.h"
#include "skins/library/skins_store.h"
#include "skins/wsz/read_wsz.h"
#include "themes/default_theme.h"

#include <cmath>
#include <memory>

namespace tolvex::tools {

namespace {

namespace fw = framework;

// What every frame of the content needs done before the picture is taken; a content that keeps asking
// for frames is drawn as it is after this many.
constexpr int MAX_SETTLE_ROUNDS = 1000;

Track sample_track() {
    Track track;
    track.id = "sample";
    track.source = "local";
    track.title = "Bright Morning";
    track.artist = "Ana Ruiz";
    track.duration_ms = 205'000;
    track.locator = "/music/bright-morning.mp3";
    return track;
}

void settle(fw::tasks::FakeClock& clock, fw::tasks::Executor& executor, fw::ui::WindowSurface& window) {
    for (int round = 0; round < MAX_SETTLE_ROUNDS; ++round) {
        clock.run_until_idle();
        if (window.run_pending_frame())
            continue;
        const auto next = executor.next_deadline();
        if (!next || *next > clock.now())
            return;
    }
}

// Clears the alpha of every pixel outside the outline (an empty outline keeps them all).
void cut_to(QImage& picture, const QRegion& outline) {
    if (outline.isEmpty())
        return;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (!outline.contains(QPoint(x, y)))
                row[x] = 0;
    }
}

}  // namespace

std::expected<QImage, std::string> render_classic_windows(std::string_view bytes, int scale) {
    auto data = skins::read_wsz(bytes);
    if (!data)
        return std::unexpected(data.error().text());
    fw::reactive::Runtime runtime;
    fw::tasks::FakeClock clock;
    fw::tasks::Executor executor{clock};
    const auto animations = std::make_unique<fw::ui::animation::AnimationClock>();
    fw::storage::install_storage(std::make_shared<fw::storage::MemoryStorage>());
    if (auto theme = fw::ui::Theme::from_css_vars(themes::default_theme_text()))
        fw::ui::install_theme(*theme);

    settings::init();
    settings::update_settings([scale](settings::Settings& s) {
        s.winamp_scale = float(scale);
        s.winamp.show_eq = true;
        s.winamp.show_playlist = true;
    });
    history::init({});
    persist::KeptStart start;
    start.queue = {sample_track()};
    start.current_index = 0;
    start.duration_ms = start.queue.front().duration_ms;
    player::init(start);
    const player::Player& player = player::use_player();
    player.status.set(player::PlaybackStatus::Playing);
    player.stream_info.set(player::StreamInfo{.kbps = 128, .sample_rate = 44'100, .channels = 2, .known = true});
    skins::init();
    shell::init_shell_state();
    const skins::ClassicSkinRef skin = skins::classic_skin_from_data("skin.wsz", std::move(*data));
    skins::set_classic_skin(skin);

    const QSizeF column = pages::classic::classic_stack_size(pages::classic::read_classic_stack());
    QImage picture;
    {
        fw::ui::WindowSurface window(
            QSize(int(std::ceil(column.width() * scale)), int(std::ceil(column.height() * scale))), 1.0);
        (void)fw::ui::WindowInput::install(window);
        window.mount([] {
            const auto active = fw::reactive::create_signal(true);
            const auto at = fw::reactive::create_memo([] {
                return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp_scale; });
            });
            return pages::classic::classic_player_window(active, at);
        });
        settle(clock, executor, window);
        picture = window.render(1.0).convertToFormat(QImage::Format_ARGB32);
    }
    cut_to(picture, pages::classic::classic_stack_shape(*skin, pages::classic::read_classic_stack(), float(scale)));
    executor.run_until_idle();
    fw::storage::install_storage(nullptr);
    return picture;
}

}  // namespace tolvex::tools
