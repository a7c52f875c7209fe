// The transport buttons of the real modern skins from the shared skin folder beside the repository
// (TOLVEX_MODERN_SKINS names another), read in place and never copied: Winamp2000SP4's main window, whose
// buttons all sit in one ghost group, plays, pauses, skips, goes back and stops through them; and in every
// window each skin opens, a press at the centre of each play, pause, stop, next or previous button shown
// at rest reaches a transport button. Skipped with a message when the folder is not there.

#include "framework/ui/element/element_store.h"
#include "framework/ui/element/hit_test.h"
#include "modern_host_fixture.h"
#include "pages/modern/skin_windows.h"
#include "player/store/player_readers.h"
#include "support/shared_skins.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace tolvex::pages::testing {
namespace {

namespace fs = std::filesystem;
namespace fw = framework;
using modern::ModernHostState;

// Kept in lower case because action names are lowered before the lookup, so a skin's `PLAY`
// matches `play`.
const std::set<std::string> TRANSPORT_ACTIONS = {"play", "pause", "stop", "next", "prev"};

// Buttons that something else covers at rest, drawn over them as well: (skin, button id).
const std::set<std::pair<std::string, std::string>> COVERED_BUTTONS = {
    {"dir-MusicShow.wal", "Next"},  // the album art's case
};

// An empty result means there is no folder to read, which both tests turn into a skip and not a
// failure.
std::optional<fs::path> real_modern_skin_folder() {
    return tolvex::testing::shared_skin_folder("modern", "TOLVEX_MODERN_SKINS");
}

// A copy of what the tests need from an engine record, so it stays usable after the `on_host` call
// that filled it has ended.
struct TransportButton {
    std::uint32_t object = 0;
    std::string id;
    std::string action;
    QPointF centre;  // in the window
};

// Compares two views of the same window: `transport_buttons` works out from the engine's records
// where the buttons should be, and `object_at` asks the mounted elements what lies there. Call
// `mount_real_skin` first, then `show_window`, and only then look up or press points, since both
// hit tests and presses go through the harness window.
class RealSkinTransport : public ModernHostTest {
protected:
    // Room for the largest real skin window (1920 x 1080).
    RealSkinTransport() : ModernHostTest({.width = 2000, .height = 1200}) {}

    // A skin that does not load is recorded as a failure and gives false, so a caller can stop or
    // go on to the next file.
    bool mount_real_skin(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto loaded = skins::load_wal_skin(bytes);
        EXPECT_TRUE(loaded.has_value()) << file.filename().string();
        if (!loaded)
            return false;
        mount_host(
            std::make_shared<const skins::ModernSkin>(skins::ModernSkin{file.filename().string(), std::move(*loaded)}));
        return true;
    }

    // The content is built with its window marked active. The closure holds copies of the entry
    // and the signal, so it does not depend on this call's locals, and settling comes before any
    // point is tested.
    void show_window(const modern::SkinWindow& entry) {
        const auto active = fw::reactive::create_signal(true);
        h.mount([entry, active] { return modern::skin_window_content(entry, active); });
        h.settle();
    }

    // The buttons of the layout whose action is a transport one, shown with all their ancestors.
    std::vector<TransportButton> transport_buttons(std::uint32_t layout) {
        std::vector<TransportButton> found;
        on_host([&](ModernHostState& state) {
            const auto& skin = state.engine;
            // Object ids are indices into the engine's object list; those without a GUI record, or
            // belonging to another layout, are passed over.
            for (std::uint32_t id = 0; id < skin.objects.size(); ++id) {
                const auto* record = wal::engine::gui_record(skin, id);
                if (!record || record->layout != layout || !is_button(record->kind))
                    continue;
                const std::string action = wal::maki::ascii_lower(wal::engine::attr_text(record->params, "action"));
                // A button without area has no centre that could be pressed, so it is left out.
                if (!TRANSPORT_ACTIONS.contains(action) || record->rect.w <= 0 || record->rect.h <= 0)
                    continue;
                // Rects are relative to the parent, so this centre is only a start and each
                // ancestor's offset is added below. A 20 x 12 button at (10, 20) starts at (20,
                // 26); inside a group at (5, 3) it ends at (25, 29).
                QPointF centre(record->rect.x + record->rect.w / 2.0, record->rect.y + record->rect.h / 2.0);
                bool shown = record->visible;
                // Climbs until the layout, whose own offset is not added because the window's
                // content starts there. One hidden ancestor ends the climb and drops the button.
                for (auto above = record->parent; shown && above && *above != layout;) {
                    const auto* parent = wal::engine::gui_record(skin, *above);
                    if (!parent)
                        break;
                    centre += QPointF(parent->rect.x, parent->rect.y);
                    shown = parent->visible;
                    above = parent->parent;
                }
                if (shown)
                    found.push_back({id, record->id, action, centre});
            }
        });
        return found;
    }

    // The skin object whose element takes a press at the window point, if any.
    std::optional<std::uint32_t> object_at(QPointF point) {
        auto& store = fw::ui::ElementStore::current();
        // The hit may land on an element nested inside an object's own, so the walk goes up to the
        // nearest one whose test id names an object.
        for (auto id = fw::ui::hit_test(store, h.window().root().id(), point); id.is_valid();
             id = store.find(id)->parent) {
            const std::string& test_id = store.node(id).test_id;
            if (test_id.starts_with("skin-object-"))
                return std::uint32_t(std::stoul(test_id.substr(std::string_view("skin-object-").size())));
        }
        return std::nullopt;
    }

    // Judges by kind and action, not by identity: where two transport buttons overlap, a press
    // that reaches either one counts.
    bool is_transport_button(std::uint32_t object) {
        bool transport = false;
        on_host([&](ModernHostState& state) {
            const auto* record = wal::engine::gui_record(state.engine, object);
            transport =
                record && is_button(record->kind) &&
                TRANSPORT_ACTIONS.contains(wal::maki::ascii_lower(wal::engine::attr_text(record->params, "action")));
        });
        return transport;
    }

    // Other kinds do not count, even if they carry a transport action.
    static bool is_button(wal::engine::WidgetKind kind) {
        using wal::engine::WidgetKind;
        return kind == WidgetKind::Button || kind == WidgetKind::ToggleButton || kind == WidgetKind::NStatesButton;
    }
};

TEST_F(RealSkinTransport, winamp2000s_buttons_in_their_ghost_group_play_pause_skip_go_back_and_stop) {
    const auto folder = real_modern_skin_folder();
    if (!folder || !fs::exists(*folder / "Winamp2000SP4.wal"))
        GTEST_SKIP() << "Winamp2000SP4.wal is not in the folder of real modern skins";
    // No song is current at the start, so the play press below has to begin with the first one.
    player::replace_queue({player_song("a"), player_song("b")}, std::nullopt);
    start_sessions();
    ASSERT_TRUE(mount_real_skin(*folder / "Winamp2000SP4.wal"));
    const auto windows = shown_windows();
    const auto main = std::find_if(windows.begin(), windows.end(), [](const auto& w) { return w.is_main; });
    ASSERT_NE(main, windows.end());
    show_window(*main);
    std::map<std::string, QPointF> at;
    for (const TransportButton& button : transport_buttons(main->layout))
        at[button.id] = button.centre;
    // The map is keyed by id, so this asks for five distinct ids; a repeated id would collapse
    // into one entry.
    ASSERT_EQ(at.size(), 5u);

    h.press(at.at("button.play"));
    poll_engine();
    EXPECT_EQ(m_engines->opened, std::vector<std::string>{"/music/a.mp3"});
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Playing);
    h.press(at.at("button.pause"));
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Paused);
    h.press(at.at("button.next"));
    poll_engine();
    EXPECT_EQ(player::read_current_queue_index(), 1u);
    // The list of opened files accumulates, so the first song stays in it after the skip.
    EXPECT_EQ(m_engines->opened, (std::vector<std::string>{"/music/a.mp3", "/music/b.mp3"}));
    h.press(at.at("button.previous"));
    poll_engine();
    EXPECT_EQ(player::read_current_queue_index(), 0u);
    h.press(at.at("button.stop"));
    // Stopping is expected to show at once, without polling the engine as after the other presses.
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Stopped);
}

TEST_F(RealSkinTransport, every_transport_button_shown_at_rest_takes_a_press_at_its_centre) {
    const auto folder = real_modern_skin_folder();
    if (!folder)
        GTEST_SKIP() << "no folder of real modern skins (set TOLVEX_MODERN_SKINS)";
    const std::vector<fs::path> files = tolvex::testing::skin_files_in(*folder, ".wal");
    std::size_t checked = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        if (!mount_real_skin(file))
            continue;
        for (const modern::SkinWindow& window : shown_windows()) {
            show_window(window);
            for (const TransportButton& button : transport_buttons(window.layout)) {
                if (COVERED_BUTTONS.contains({name, button.id}))
                    continue;
                // Counted after the exceptions, so only buttons really tested add to the total.
                ++checked;
                const auto taken = object_at(button.centre);
                // An expectation and not an assertion, so one run names every button that fails
                // across all the skins.
                EXPECT_TRUE(taken && is_transport_button(*taken))
                    << name << ", window " << window.title << ": the " << button.action << " button " << button.id
                    << " at " << button.centre.x() << ", " << button.centre.y() << " gives a press to "
                    << (taken ? "object " + std::to_string(*taken) : std::string("no object"));
            }
        }
        // Each skin's host ends before the next file is mounted.
        unmount_host();
    }
    // Without this, a folder with no skins, or skins showing no transport buttons, would pass with
    // nothing tested.
    EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace tolvex::pages::testing
