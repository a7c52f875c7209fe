/*
 * Builds the page that lists the sources as cards and keeps every card in step with the plug-in
 * store and the web host. The page measures its own width, a memo turns that into a column count,
 * and the grid is built from the count. Within a card, one state memo feeds both the badge and the
 * account row, while the sign-in flag is a signal made with the card, so it outlasts a rebuild of
 * the button that set it. Sign-in, sign-out and the secure store check run as spawned tasks tied
 * to an owner, and report back through signals or toasts.
 */
#include "pages/sources/sources_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "kit/toast/toast_host.h"
#include "pages/frame/page_column.h"
#include "pages/sources/source_settings.h"
#include "plugins/source/plugin_table.h"
#include "plugins/webapp/webapp_host.h"
#include "secrets/secrets.h"
#include "shell/page_frame.h"

#include <chrono>
#include <cmath>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

namespace {

// Passed next to the theme's radius names in source_card, as the values that stand in for a theme
// radius.
constexpr float DEFAULT_RADIUS_LG_PX = 18.0f;
constexpr float DEFAULT_RADIUS_SM_PX = 8.0f;

// The id is captured by value because the lookup runs again on later store changes, long after the
// caller's string is gone. The badge and the account row share this one memo, so the store is
// asked once per change and both see the same state.
rx::Memo<plugins::PluginState> card_state_of(std::string id) {
    return rx::create_memo([id] { return plugins::plugin_state(id); });
}

// Text and tone come from one reading of the state, so they cannot disagree within a build. The
// two badge functions also read the web host's signals, and since they run inside this reactive
// child, a page that answers or fails rebuilds the pill even when the plug-in state stays as it
// is.
Element status_badge(const plugins::SourcePlugin* plugin, rx::Memo<plugins::PluginState> state) {
    return fw::ui::box(style()).child(fw::ui::reactive_child([plugin, state] {
        const plugins::PluginState current = state.get();
        const bool good = source_badge_is_good(*plugin, current);
        // A function and not a colour, so that the fill and the text ask the theme when their
        // styles are evaluated. The fill is the same colour at 14 percent of its alpha, which
        // keeps the two matched in both tones.
        const auto tone = [good] { return good ? kit::theme_success_color() : kit::theme_fixed_color("warning"); };
        return fw::ui::Built(
            fw::ui::box(style().row().items_center().height(20).padding_x(8).radius(9999).shrink(0).background(
                            [tone] { return ColourValue(tone().with_alpha_factor(0.14f)); }))
                .test_id("source-badge-" + std::string(plugin->id()))
                .child(fw::ui::text(source_badge_text(*plugin, current))
                           .style(style().font_size(kit::TEXT_2XS_PX).font_weight(600).one_line().colour([tone] {
                               return ColourValue(tone());
                           }))));
    }));
}

// Expects signing_in to be true already, set by the button's handler; this task is what takes it
// down again. Success and failure both reach the reset, so a failed attempt leaves a button that
// can be pressed again.
void run_sign_in(const plugins::SourcePlugin* plugin, rx::Signal<bool> signing_in, rx::Owner card) {
    // Under the card's owner: leaving the page drops the task, toast and reset included, but the buttons
    // rebuilt by the sign-in's own change of state do not.
    (void)fw::tasks::spawn_local(
        [plugin, signing_in]() -> fw::tasks::Task<> {
            // The named local lives in the coroutine's frame, so the operation exists for as long
            // as the wait lasts.
            auto operation = plugin->sign_in();
            const auto result = co_await std::move(operation);
            if (result)
                kit::push_toast(kit::ToastKind::Success, fw::i18n::tr("plugins.signed_in"));
            else
                kit::toast_error(result.error());
            // The wait lasts as long as the user takes in the sign-in window or browser, so the
            // signal is checked again before it is written. The toast above does not depend on it.
            if (signing_in.is_alive())
                signing_in.set(false);
        },
        card);
}

// Takes the card's owner for the same reason as the sign-in: the button that starts it sits in a
// child that is rebuilt once signed_in turns false, and a task owned by that child would be
// dropped before its toast.
void run_sign_out(const plugins::SourcePlugin* plugin, rx::Owner card) {
    (void)fw::tasks::spawn_local(
        [plugin]() -> fw::tasks::Task<> {
            auto operation = plugin->sign_out();
            (void)co_await std::move(operation);
            kit::push_toast(kit::ToastKind::Info, fw::i18n::tr("plugins.signed_out"));
        },
        card);
}

// Two children that change separately: the button, rebuilt when the plug-in state changes, and the
// waiting line, which follows signing_in alone. A rebuilt button therefore leaves the waiting line
// standing.
Element account_row(const plugins::SourcePlugin* plugin, rx::Memo<plugins::PluginState> state,
                    rx::Signal<bool> signing_in) {
    const std::string id(plugin->id());
    // Taken here, while the card is being built. Inside the reactive child below, the current
    // owner would be the child's own, which ends with its next rebuild.
    const rx::Owner card = rx::current_owner();
    Element row = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX).wrap());
    row.child(fw::ui::reactive_child([plugin, state, signing_in, id, card] {
        const bool signed_in = state.get().signed_in;
        if (signed_in) {
            Element button =
                kit::button_style(kit::ButtonVariant::Outline, kit::ControlSize::Large, kit::ControlShape::Rounded)
                    .style(style().padding_x(14).shrink(0))
                    .test_id("source-sign-out-" + id)
                    .label(fw::i18n::tr("plugins.sign_out"));
            button.child(kit::icon_element(kit::Icon::LogOut, 16));
            button.child(fw::ui::text(fw::i18n::tr("plugins.sign_out"))
                             .style(style().font_size(kit::TEXT_BASE_PX).font_weight(600)));
            return fw::ui::Built(kit::on_press(button, [plugin, card] { run_sign_out(plugin, card); }));
        }
        const std::string label = fw::i18n::tr("plugins.sign_in", {{"name", std::string(plugin->name())}});
        Element button =
            kit::button_style(kit::ButtonVariant::Brand, kit::ControlSize::Large, kit::ControlShape::Rounded)
                .style(style().padding_x(14).shrink(0))
                .test_id("source-sign-in-" + id)
                .label(label)
                .disabled([plugin, signing_in, id] {
                    // A browser sign-in cannot start without the client id the user saves on the card.
                    const bool needs_client_id = plugin->account_kind() == plugins::AccountKind::BrowserAccount &&
                                                 stored_setting(id, "client_id").empty();
                    // Both conditions are read on every run: the client id was looked up before
                    // this line, and signing_in.get() comes first in the expression, so neither
                    // can hide a change of the other.
                    return signing_in.get() || needs_client_id;
                });
        button.child(kit::icon_element(kit::Icon::LogIn, 16));
        button.child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600)));
        return fw::ui::Built(kit::on_press(button, [plugin, signing_in, card] {
            // The handler tests the flag itself and raises it before the task starts, so two quick
            // presses begin one sign-in even if the second arrives before the button looks
            // disabled. The read is untracked because a press handler has nothing to re-run.
            if (signing_in.get_untracked())
                return;
            signing_in.set(true);
            run_sign_in(plugin, signing_in, card);
        }));
    }));
    row.child(fw::ui::show_when(
        [signing_in] { return signing_in.get(); },
        [plugin] {
            // Every account kind other than WebAccount gets the browser wording, which takes no
            // name.
            const std::string waiting =
                plugin->account_kind() == plugins::AccountKind::WebAccount
                    ? fw::i18n::tr("plugins.waiting_window", {{"name", std::string(plugin->name())}})
                    : fw::i18n::tr("plugins.waiting_browser");
            return fw::ui::Built(fw::ui::text(waiting)
                                     .style(style().font_size(kit::TEXT_XS_PX).colour(token("muted-foreground")))
                                     .test_id("source-waiting-" + std::string(plugin->id())));
        }));
    return row;
}

// The index serves the cell's entrance delay and nothing else. The plugin pointer is captured by
// closures that live as long as the card, so the plug-in must outlive the card.
Element source_card(std::size_t index, const plugins::SourcePlugin* plugin) {
    const std::string id(plugin->id());
    const auto state = card_state_of(id);
    const auto signing_in = rx::create_signal(false);
    // The source's id doubles as the name of its theme colour, so a new source needs a theme
    // colour under its id. The tile shows it at 15 percent alpha behind the icon in full colour.
    const auto source_colour = [id] { return kit::theme_fixed_color(id); };
    Element tile = fw::ui::box(style().size(44, 44).shrink(0).radius(12).center().background([source_colour] {
                       return ColourValue(source_colour().with_alpha_factor(0.15f));
                   })).child(kit::icon_element(plugin->icon(), 22).style(style().colour([source_colour] {
        return ColourValue(source_colour());
    })));
    // The source with the id "local" has a translated name; the others show the name the plug-in
    // gives, unchanged in every language.
    const std::string name = id == "local" ? fw::i18n::tr("local.name") : std::string(plugin->name());
    Element header =
        fw::ui::box(style().row().items_center().gap(kit::SPACE_LG_PX))
            .child(tile)
            .child(fw::ui::box(style().flex(1, 1, Len(0)).min_width(0).gap(kit::SPACE_2XS_PX))
                       .child(fw::ui::text(name).style(style().font_size(kit::TEXT_3XL_PX).font_weight(600)))
                       .child(fw::ui::text(fw::i18n::tr(plugin->tagline()))
                                  .style(style().font_size(kit::TEXT_SM_PX).colour(token("muted-foreground")))))
            .child(status_badge(plugin, state));
    Element card = fw::ui::box(style()
                                   .padding(20)
                                   .gap(kit::SPACE_XL_PX)
                                   .radius(fw::ui::RadiusValue::theme("radius-lg", DEFAULT_RADIUS_LG_PX))
                                   .background(token("card"))
                                   .border(1, token("border")))
                       .test_id("source-" + id)
                       .child(header);
    // Sections stand in the order the plug-in declares its fields, above the account row, so a
    // client id that a browser sign-in needs is asked for before the button that depends on it.
    for (const plugins::ConfigField& field : plugin->config_fields())
        card.child(setting_section(plugin, field));
    if (plugin->account_kind() != plugins::AccountKind::NoAccount)
        card.child(account_row(plugin, state, signing_in));
    // The note is a translation key, not text, and goes through tr below; a source without one
    // gets no box.
    if (const auto note = plugin->playback_note()) {
        card.child(
            fw::ui::box(style()
                            .row()
                            .padding(12)
                            .gap(kit::SPACE_MD_PX)
                            .background(token("muted"))
                            .radius(fw::ui::RadiusValue::theme("radius-sm", DEFAULT_RADIUS_SM_PX)))
                .child(kit::icon_element(kit::Icon::Info, 15).style(style().colour(token("muted-foreground"))))
                .child(
                    fw::ui::text(fw::i18n::tr(*note))
                        .style(
                            style().font_size(kit::TEXT_XS_PX).flex(1, 1, Len(0)).colour(token("muted-foreground")))));
    }
    // Cards enter one after another, 40 ms apart, and the index is capped at 12 so that a long
    // list does not keep the last cards waiting: card 3 starts after 120 ms, card 12 and any later
    // one after 480 ms.
    kit::play_entrance(card, {.duration = 360ms,
                              .delay = std::chrono::milliseconds(40 * std::min<std::size_t>(index, 12)),
                              .from_y = 10.0f});
    return card;
}

// Where this machine keeps the keys and sign-ins, said once the store has answered the page's question
// (nothing before): a locked keyring or a slow answer is still a secure store here, only none at all is
// not, and then the keys cannot be saved and the web sign-ins sit unencrypted in the private folder.
enum class SecureStore : std::uint8_t { NotKnown, There, Missing };

// The outer box with its test id exists from the start and stays empty while the answer is
// NotKnown. The task writes the signal once, and that write fills the box.
Element secure_store_note() {
    const auto store = rx::create_signal(SecureStore::NotKnown);
    (void)fw::tasks::spawn_local(
        [store]() -> fw::tasks::Task<> {
            auto checking = secrets::secret_store_check();
            const secrets::SecretOutcome answer = co_await std::move(checking);
            // The failed answer is tested first, so error() is read only when there is an error.
            // Any kind of error other than Unavailable ends up as There.
            const bool missing = !answer && answer.error().kind == fw::secrets::SecretErrorKind::Unavailable;
            if (store.is_alive())
                store.set(missing ? SecureStore::Missing : SecureStore::There);
        },
        rx::current_owner());
    return fw::ui::box(style()).test_id("sources-secure-note").child(fw::ui::reactive_child([store] {
        const SecureStore known = store.get();
        if (known == SecureStore::NotKnown)
            return fw::ui::Built();
        // NotKnown has returned above, so a value that is not There can only be Missing from here
        // on.
        const bool there = known == SecureStore::There;
        Element icon = there ? kit::icon_element(kit::Icon::Key, 15).style(style().colour(token("primary")))
                             : kit::icon_element(kit::Icon::Info, 15).style(style().colour([] {
                                   return ColourValue(kit::theme_fixed_color("warning"));
                               }));
        return fw::ui::Built(
            fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX))
                .child(icon)
                .child(fw::ui::text(fw::i18n::tr(there ? "sources.secure_other" : "sources.secure_none"))
                           .style(style().font_size(kit::TEXT_SM_PX).colour(token("muted-foreground")))));
    }));
}

// The column count is the step of the outer loop, so it must be at least 1; source_columns_for
// gives 1 or 2. With five plug-ins and two columns the rows start at 0, 2 and 4.
Element source_grid(std::uint32_t columns) {
    Element grid = fw::ui::box(style().gap(kit::SPACE_XL_PX)).test_id("sources-grid");
    const auto& plugins = plugins::all_plugins();
    for (std::size_t start = 0; start < plugins.size(); start += columns) {
        Element row = fw::ui::box(style().row().gap(kit::SPACE_XL_PX)).test_id("sources-row");
        // Runs over the full column count even past the end of the list. The empty cell takes its
        // share of the width, so a lone last card stays as wide as the cards above it.
        for (std::size_t i = start; i < start + columns; ++i) {
            Element cell = fw::ui::box(style().flex(1, 1, Len(0)).min_width(0));
            if (i < plugins.size())
                cell.child(source_card(i, plugins[i]));
            row.child(cell);
        }
        grid.child(row);
    }
    return grid;
}

// The web engine itself did not start: every web source waits on it, not on the network.
bool web_engine_failed() {
    // The host's state is asked only once is_initialized() holds. Without a host this is no
    // failure, and the badge goes on to its later cases.
    return plugins::webapp::is_initialized() &&
           plugins::webapp::web_host_state().get() == plugins::webapp::WebHostState::CouldNotStart;
}

// The source's page was asked for and has not answered yet (nor failed).
bool page_is_loading(std::string_view source_id) {
    if (!plugins::webapp::is_initialized())
        return false;
    const plugins::webapp::WebAppEntry entry = plugins::webapp::webapp_entry(source_id);
    // The chain stops early, but each flag it stops on has been read tracked, and nothing after
    // that flag could change the answer while it holds. So the badge still hears of every change
    // that matters to it.
    return entry.wanted.get() && !entry.ready.get() && !entry.load_failed.get();
}

}  // namespace

std::uint32_t source_columns_for(float width) {
    // A width of 859.9 gives 1 and 860 gives 2; the page's starting width of 0 gives 1.
    return !std::isnan(width) && width >= TWO_COLUMNS_FROM_PX ? 2u : 1u;
}

// The order of the tests carries the meaning, since an earlier case hides the later ones. A web
// source that is signed in but out of reach, for instance, shows as unreachable and not with its
// account name.
std::string source_badge_text(const plugins::SourcePlugin& plugin, const plugins::PluginState& state) {
    if (state.checking)
        return fw::i18n::tr("common.loading");
    if (!plugin.ready())
        return fw::i18n::tr("sources.needs_setup");
    // An account that is present but empty counts as no name, so the badge cannot read "signed in
    // as" followed by nothing.
    const bool has_name = state.account && !state.account->empty();
    if (plugin.account_kind() == plugins::AccountKind::WebAccount) {
        // A web service is ready once its page has answered, signed in or not; before that nothing says
        // it will be, and a page on its way shows as loading.
        if (web_engine_failed())
            return fw::i18n::tr("sources.engine_failed");
        const plugins::webapp::PageReach reach = plugins::webapp::page_reach(plugin.id());
        if (reach == plugins::webapp::PageReach::OutOfReach)
            return fw::i18n::tr("sources.unreachable");
        if (reach == plugins::webapp::PageReach::Answered)
            return has_name ? fw::i18n::tr("sources.signed_in_as", {{"name", *state.account}})
                            : fw::i18n::tr("sources.ready");
        // Reached when the page has neither answered nor been found out of reach. Loading is
        // tested before the sign-in state, so a signed-in source shows its account name here only
        // when its page is not on its way.
        if (page_is_loading(plugin.id()))
            return fw::i18n::tr("common.loading");
        if (!state.signed_in)
            return fw::i18n::tr("sources.not_signed_in");
        return has_name ? fw::i18n::tr("sources.signed_in_as", {{"name", *state.account}})
                        : fw::i18n::tr("sources.signed_in");
    }
    // For the other kinds the name alone decides; signed_in is not consulted.
    if (!has_name)
        return fw::i18n::tr("sources.ready");
    return fw::i18n::tr("sources.signed_in_as", {{"name", *state.account}});
}

// Follows the same web cases as source_badge_text and has to change along with it. It does not
// look at checking: a ready source without a web account keeps the good tone while its text says
// loading.
bool source_badge_is_good(const plugins::SourcePlugin& plugin, const plugins::PluginState& state) {
    if (!plugin.ready())
        return false;
    if (plugin.account_kind() != plugins::AccountKind::WebAccount)
        return true;
    if (web_engine_failed())
        return false;
    const plugins::webapp::PageReach reach = plugins::webapp::page_reach(plugin.id());
    // A signed-in web source whose page has not been asked for is good; one that is not signed in
    // becomes good once its page has answered.
    return reach == plugins::webapp::PageReach::Answered ||
           (state.signed_in && reach != plugins::webapp::PageReach::OutOfReach);
}

Element sources_page() {
    const auto width = rx::create_signal(0.0f);
    // The memo stands between the width and the grid. A resize from 900 to 950 changes the width
    // but leaves the count at 2, so the cards, with their typed text and running sign-ins, are not
    // rebuilt.
    const auto columns = rx::create_memo([width] { return source_columns_for(width.get()); });
    Element content =
        fw::ui::box(style().gap(kit::SPACE_XL_PX))
            .test_id("sources-page")
            .on_layout([width](fw::ui::layout::Size size) { width.set(size.width); })
            .child(secure_store_note())
            .child(fw::ui::reactive_child([columns] { return fw::ui::Built(source_grid(columns.get())); }));
    return shell::page_frame(
        shell::header_row(fw::i18n::tr("nav.sources"),
                          shell::SubtitleText([] { return fw::i18n::tr("sources.subtitle"); }), {}),
        page_column(content, ColumnPlace::UnderHeader));
}

}  // namespace tolvex::pages
