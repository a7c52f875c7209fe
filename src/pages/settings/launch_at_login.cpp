/*
 * Bridges the desktop service's callback answers to coroutines that drive two flags, one for the
 * switch and one for whether the first answer has come. Building the section spawns the query,
 * whose answer reveals the row; each flip then writes the switch flag first and spawns a task that
 * corrects it if the service refuses.
 */
#include "pages/settings/launch_at_login.h"

#include "framework/desktop/app_core.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/tasks/future.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "framework/ui/controls/switch_control.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/toast/toast_host.h"
#include "pages/settings/settings_rows.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr std::string_view LOGIN_LOG_TARGET = "kyv_app_tolvex::settings";

// The callback holds its own copy of the promise, so the promise outlives this call until the
// service answers. The explicit std::move is needed because a structured binding is not moved
// implicitly on return.
fw::tasks::Future<std::expected<bool, fw::desktop::DesktopError>> query_login() {
    auto [promise, future] = fw::tasks::make_future<std::expected<bool, fw::desktop::DesktopError>>();
    fw::desktop::desktop_services().query_login_item([promise](auto answer) { promise.set(std::move(answer)); });
    return std::move(future);
}

fw::tasks::Future<std::expected<void, fw::desktop::DesktopError>> set_login(bool enabled) {
    auto [promise, future] = fw::tasks::make_future<std::expected<void, fw::desktop::DesktopError>>();
    fw::desktop::desktop_services().set_login_item(enabled, [promise](auto answer) { promise.set(std::move(answer)); });
    return std::move(future);
}

fw::tasks::Task<> load_launch_at_login(rx::Signal<bool> on, rx::Signal<bool> known) {
    auto answer = query_login();
    const auto state = co_await answer;
    if (!state)
        fw::log::warn(LOGIN_LOG_TARGET, "open at login: " + state.error().message);
    // The value goes in before `known`, since `known` builds the row; the other order could show
    // the switch off for a moment when the setting is on.
    on.set(state.value_or(false));
    known.set(true);
}

fw::tasks::Task<> launch_at_login_task(rx::Signal<bool> on, bool requested) {
    auto answer = set_login(requested);
    const auto done = co_await answer;
    if (done)
        co_return;
    // A switch has two values, so the one before the flip is the opposite of the request: a
    // refused true goes back to false.
    on.set(!requested);
    kit::toast_error(tr("settings.launch_at_login_failed"));
}

}  // namespace

void change_launch_at_login(rx::Signal<bool> on, bool requested) {
    on.set(requested);
    (void)fw::tasks::spawn_local([on, requested] { return launch_at_login_task(on, requested); });
}

// The switch reads `on` through a function, so it follows a refusal's correction without the row
// being rebuilt. The row brings its own divider, so none is left standing alone while the answer
// is awaited.
Element launch_at_login_row(rx::Signal<bool> on) {
    // Growing, shrinking and a zero minimum width let long translated texts narrow instead of
    // pushing the switch out.
    Element texts = fw::ui::box(style().gap(kit::SPACE_2XS_PX).grow(1).shrink(1).min_width(0));
    texts.child(
        fw::ui::text(tr("settings.launch_at_login")).style(style().font_size(kit::TEXT_LG_PX).font_weight(500)));
    texts.child(fw::ui::text(tr("settings.launch_at_login_help"))
                    .style(style().font_size(kit::TEXT_XS_PX).colour(fw::ui::token("muted-foreground"))));
    Element toggle = fw::ui::switch_control({.value = [on] { return on.get(); },
                                             .on_change = [on](bool value) { change_launch_at_login(on, value); },
                                             .label = tr("settings.launch_at_login")})
                         .test_id(LAUNCH_AT_LOGIN_SWITCH_TEST_ID);
    return fw::ui::box(style().gap(kit::SPACE_2XL_PX))
        .test_id(LAUNCH_AT_LOGIN_ROW_TEST_ID)
        .child(settings_divider())
        .child(fw::ui::box(style().row().items_center().gap(kit::SPACE_XL_PX)).child(texts).child(toggle));
}

Element launch_at_login_section() {
    const auto on = rx::create_signal(false);
    const auto known = rx::create_signal(false);
    (void)fw::tasks::spawn_local([on, known] { return load_launch_at_login(on, known); });
    return fw::ui::box().child(
        fw::ui::show_when([known] { return known.get(); }, [on] { return launch_at_login_row(on); }));
}

}  // namespace tolvex::pages
