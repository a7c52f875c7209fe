// Pictures of a modern skin's main window as its elements draw it (Deck, drawn in code): at rest, with
// the play button hovered and pressed, with the toggle button on, each with the bitmap-font time, against
// expected PNGs reviewed once by eye (TOLVEX_UPDATE_EXPECTED=1 writes them).

#include "framework/testing/expected_image.h"
#include "modern_host_fixture.h"
#include "pages/modern/page_update.h"
#include "pages/modern/skin_windows.h"
#include "support/wal/deck_skin_fixture.h"

#include <cstdlib>
#include <limits>

namespace tolvex::pages::testing {
namespace {

namespace fw = framework;
using modern::ModernHostState;

// Draws one mounted window once for each row of a table and compares every picture with a PNG kept
// in the source tree. The test zips the skin's files, loads them, mounts the host and then the
// content of the first shown window. For each row it writes the hover, press and toggle flags
// straight onto the engine's records, lets the page update and renders. No mouse input is sent:
// the flags alone set the states apart.
std::filesystem::path expected_picture(const std::string& name) {
    return std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/pages/modern/expected" / name;
}

class SkinPictures : public ModernHostTest {
protected:
    std::uint32_t object_named(ModernHostState& state, const std::string& id) {
        for (std::uint32_t object = 0; object < state.engine.objects.size(); ++object)
            if (const auto* record = wal::engine::gui_record(state.engine, object); record && record->id == id)
                return object;
        // ADD_FAILURE records the miss but does not leave the function, so a value that is no
        // index from the loop is still returned.
        ADD_FAILURE() << "no object " << id;
        return std::numeric_limits<std::uint32_t>::max();
    }
};

TEST_F(SkinPictures, the_main_window_at_rest_hovered_pressed_and_toggled) {
    auto loaded = skins::load_wal_skin(tolvex::testing::make_zip(tolvex::testing::deck_skin_files()));
    ASSERT_TRUE(loaded.has_value());
    mount_host(std::make_shared<const skins::ModernSkin>(skins::ModernSkin{"Deck.wal", std::move(*loaded)}));
    const modern::SkinWindow entry = shown_windows().at(0);
    const auto active = fw::reactive::create_signal(true);
    h.mount([&] { return modern::skin_window_content(entry, active); });
    h.settle();

    const struct {
        const char* name;
        bool hovered;
        bool pressed;
        bool toggled;
    } cases[] = {
        {"deck_rest.png", false, false, false},
        {"deck_hovered.png", true, false, false},
        {"deck_pressed.png", true, true, false},
        {"deck_toggled.png", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        on_host([&](ModernHostState& state) {
            const std::uint32_t play = object_named(state, "play");
            const std::uint32_t shuffle = object_named(state, "shuffle");
            // The window is mounted once and its records outlive a row, so all three flags are
            // written each time, false included: the toggled row has to clear the hover and press
            // left by the pressed row.
            wal::engine::gui_record(state.engine, play)->mouse_inside = c.hovered;
            wal::engine::gui_record(state.engine, play)->dragging = c.pressed;
            wal::engine::gui_record(state.engine, shuffle)->activated = c.toggled;
            wal::engine::mark_changed(state.engine, play);
            wal::engine::mark_changed(state.engine, shuffle);
        });
        modern::modern_page_wiring();
        h.settle();
        const QImage picture = h.render().copy(0, 0, 120, 40);
        const auto compared = fw::testing::compare_image_with_expected(picture, expected_picture(c.name), 2);
        // EXPECT lets the later rows run after a mismatch, and error() is read only on failure,
        // when the message is streamed.
        EXPECT_TRUE(compared.has_value()) << compared.error();
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
