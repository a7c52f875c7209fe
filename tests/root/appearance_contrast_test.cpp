// Every page and pop-up of the real program, in the light and the dark appearance, at 1200 and 600 px:
// no text is drawn in a colour whose contrast with what lies behind it is under 3:1. The pop-ups: a
// row's menu, the delete dialog, toasts, the More sheet (narrow), the language list, the theme's name
// box, and the classic player's "No skin chosen" window.

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_registry.h"
#include "framework/testing/contrast_audit.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/text/text_block.h"
#include "framework/ui/theme/theme_state.h"
#include "framework/ui/window/window_surface.h"
#include "kit/toast/toast_host.h"
#include "library/library_writers.h"
#include "library/playlist_writers.h"
#include "pages/playlist/playlist_page.h"
#include "pages/settings/settings_page.h"
#include "pages/themes/theme_editor.h"
#include "root_fixture.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;

// WCAG's least contrast for large text and for the parts of controls, which every text here must reach.
constexpr float LEAST_CONTRAST = 3.0f;

// The name ends up in the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct AppearanceCase {
    const char* name;
    settings::Appearance appearance;
    int width;
};

// The two widths lie on either side of the 640 px check in the test, so the More sheet is audited
// only in the 600 px cases.
constexpr AppearanceCase APPEARANCE_CASES[] = {
    {"light_at_1200", settings::Appearance::Light, 1200},
    {"dark_at_1200", settings::Appearance::Dark, 1200},
    {"light_at_600", settings::Appearance::Light, 600},
    {"dark_at_600", settings::Appearance::Dark, 600},
};

class AppearanceContrast : public RootTest, public ::testing::WithParamInterface<AppearanceCase> {
protected:
    // Both the window and its surface are dereferenced unchecked, so start() must have run before
    // this is called.
    fw::ui::WindowSurface& surface() { return *(*fw::desktop::main_window())->surface(); }

    // Work done by the harness can post new Qt events, which the second round then delivers.
    void settle() {
        for (int round = 0; round < 2; ++round) {
            QCoreApplication::processEvents();
            run().harness().settle();
        }
    }
    // Long enough for every entrance, pop-up and page motion to end.
    void rest() {
        run().harness().advance(1500ms);
        settle();
    }

    // Walks the element tree from the window's root with its own stack. Children are pushed in
    // order and taken from the back, so the last child is visited first; where several elements
    // share an id, such as one repeated per row, the match nearest the end is returned.
    std::optional<fw::ui::ElementId> find(fw::ui::WindowSurface& window, const std::string& id) {
        auto& store = fw::ui::ElementStore::current();
        std::vector<fw::ui::ElementId> stack{window.root().id()};
        while (!stack.empty()) {
            const auto at = stack.back();
            stack.pop_back();
            const auto& node = store.node(at);
            if (node.test_id == id)
                return at;
            stack.insert(stack.end(), node.children.begin(), node.children.end());
        }
        return std::nullopt;
    }
    // The assertion leaves only this helper, not the test: a missing element is reported by its id
    // and the remaining places are still audited.
    void press(const std::string& id) {
        const auto element = find(surface(), id);
        ASSERT_TRUE(element.has_value()) << id;
        press_element(*element);
    }
    // Goes through real mouse events at the element's centre, so the press takes the same way as a
    // user's. A box of 80 by 30 gives the local point (40, 15), which is then mapped to window
    // coordinates.
    void press_element(fw::ui::ElementId element) {
        auto& store = fw::ui::ElementStore::current();
        const auto& box = store.layout().box(store.node(element).layout_node);
        const QPointF at = fw::ui::transform_to_window(store, element).map(QPointF(box.width / 2, box.height / 2));
        // The held buttons describe the state after the event, so a release names the left button
        // as its cause but holds none.
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {},
                              QPointingDevice::primaryPointingDevice());
            QCoreApplication::sendEvent(&surface(), &event);
        }
        rest();
    }
    // For elements reached by their words and not by an id. The text must match whole, and the
    // first match of the same walk as in find() is pressed.
    void press_text(const std::string& text) {
        auto& store = fw::ui::ElementStore::current();
        std::vector<fw::ui::ElementId> stack{surface().root().id()};
        while (!stack.empty()) {
            const auto at = stack.back();
            stack.pop_back();
            const auto& node = store.node(at);
            if (node.text && node.text->text() == text)
                return press_element(at);
            stack.insert(stack.end(), node.children.begin(), node.children.end());
        }
        ADD_FAILURE() << "no text " << text;
    }
    // Sends the release as well as the press so that no key stays down, then waits for the closing
    // motion; otherwise the next audit could still see the old pop-up.
    void escape() {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, {});
        QCoreApplication::sendEvent(&surface(), &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, {});
        QCoreApplication::sendEvent(&surface(), &up);
        rest();
    }

    // Every text of the window that fails, as lines naming where the program was.
    std::string audit(fw::ui::WindowSurface& window, const std::string& where) {
        // The theme's background stands for what lies behind the whole window; opaque white is
        // used if the theme gives no such colour.
        const fw::ui::Rgba base = fw::ui::theme_rgba("background").value_or(fw::ui::Rgba{1, 1, 1, 1});
        const auto low = fw::testing::low_contrast_texts(
            window.root().id(), QRectF(0, 0, window.width(), window.height()), base, LEAST_CONTRAST);
        // A window without failures gives an empty text, so the results can simply be joined and
        // stay empty until something fails.
        return low.empty() ? std::string() : where + ":\n" + fw::testing::describe(low);
    }

    // Gives the pages real rows to draw. The later steps depend on it: the row menu needs a track
    // in the library, and the playlist page needs at least one playlist.
    void seed() {
        std::vector<Track> tracks;
        for (const char* title : {"Alpha", "Bravo", "Charlie"}) {
            Track track;
            track.id = std::string("local:") + title;
            track.source = "local";
            track.title = title;
            track.artist = "Artist";
            track.album = "Album";
            track.duration_ms = 180'000;
            track.locator = std::string("/music/") + title + ".mp3";
            tracks.push_back(std::move(track));
        }
        (void)library::add_to_library(tracks);
        const std::string playlist = library::create_playlist("Evening");
        (void)library::add_to_playlist(playlist, tracks);
    }
};

TEST_P(AppearanceContrast, every_page_and_pop_up_keeps_its_texts_readable) {
    const AppearanceCase& c = GetParam();
    start();
    surface().resize(c.width, 800);
    settings::set_appearance(c.appearance);
    seed();
    settle();
    // Failures are gathered, not asserted one by one, so a single run names every place with a low
    // contrast.
    std::string failures;

    // Runs over the numeric values of the enum, so a route kind added later is audited without a
    // change here.
    for (std::size_t kind = 0; kind < shell::ROUTE_KIND_COUNT; ++kind) {
        const auto route_kind = static_cast<shell::RouteKind>(kind);
        if (route_kind == shell::RouteKind::Playlist || route_kind == shell::RouteKind::RemotePlaylist ||
            route_kind == shell::RouteKind::Video)
            continue;
        shell::navigate(shell::Route(route_kind));
        rest();
        failures += audit(surface(), "route " + shell::route_text(shell::Route(route_kind)));
    }
    // front() needs a playlist to exist; seed() has made "Evening".
    shell::navigate(shell::Route::playlist(library::read_playlists().front().id));
    rest();
    failures += audit(surface(), "a playlist");
    press(pages::PLAYLIST_DELETE_TEST_ID);
    failures += audit(surface(), "the delete dialog");
    escape();
    // One toast of each of these kinds, since their colours may differ.
    kit::push_toast(kit::ToastKind::Success, "Saved");
    kit::push_toast(kit::ToastKind::Error, "Could not save");
    rest();
    failures += audit(surface(), "toasts");
    if (c.width < 640) {
        press("tab-more");
        failures += audit(surface(), "the More sheet");
        escape();
    }

    // The row menu of a track.
    shell::navigate(shell::Route(shell::RouteKind::Library));
    rest();
    press("row-more");
    failures += audit(surface(), "a row's menu");
    escape();

    // The settings' pop-ups: the language list and the theme's name box.
    shell::navigate(shell::Route(shell::RouteKind::Settings));
    rest();
    press(pages::SETTINGS_LANGUAGE_TRIGGER_TEST_ID);
    failures += audit(surface(), "the language list");
    escape();
    // The save button is looked for only after "Custom" has been pressed.
    press_text("Custom");
    press(pages::THEME_SAVE_TEST_ID);
    failures += audit(surface(), "the theme's name box");
    escape();

    // The classic player with no skin: its own window.
    settings::set_player_mode(settings::PlayerMode::Winamp);
    rest();
    // Without this flag the test would pass with nothing audited if the classic window never
    // opened.
    bool classic_seen = false;
    for (const auto& window : fw::desktop::open_windows()) {
        fw::ui::WindowSurface* classic = window.get()->surface();
        // The null check comes first because find() needs a surface. The main window is passed
        // over, as it was audited above.
        if (!classic || classic == &surface() || !find(*classic, "classic-no-skin"))
            continue;
        classic_seen = true;
        failures += audit(*classic, "the classic player's window");
    }
    EXPECT_TRUE(classic_seen);
    // Comparing with the empty text prints the whole list of failures when there is one.
    EXPECT_EQ(failures, "");
}

INSTANTIATE_TEST_SUITE_P(Root, AppearanceContrast, ::testing::ValuesIn(APPEARANCE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::testing
