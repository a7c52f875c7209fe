// The modern skin host: a mount builds the skin and shows its visible containers as frameless windows
// named after them, logs script errors once, reads the stored values; a second skin releases the first
// engine before it builds, and a stale cleanup leaves the newer host alone; the window hooks hide a
// secondary container, leave the skin player from the main window and follow "always on top"; the windows
// of a skin stay within its total of bytes with its pictures (sixteen maximal ones); without a
// modern skin the classic player's window opens; the windows list kept by key (ids, no shadow, the
// one-time raise of a secondary, the main one raised after a skin choice, the first title kept, a removed
// key closing its window).

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_registry.h"
#include "framework/ui/text/font_registry.h"
#include "modern_host_fixture.h"
#include "pages/classic/classic_window.h"
#include "pages/modern/page_update.h"
#include "pages/modern/skin_windows.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_choice.h"
#include "skins/library/skin_start_mark.h"
#include "support/toast_recorder.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/object_params.h"

#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <fstream>
#include <iterator>
#include <map>

namespace tolvex::pages::testing {
namespace {

namespace fw = framework;
using modern::ModernHostState;
using modern::SkinWindow;

class ModernHostMount : public ModernHostTest {};

TEST_F(ModernHostMount, shows_the_visible_containers_as_frameless_windows_and_logs_script_errors_once) {
    fw::log::Capture logs;
    tolvex::testing::ToastRecorder toasts;
    const auto skin = modern_skin(
        "deck.wal",
        std::string(THREE_CONTAINERS) + R"(<script file="a.maki"/><script file="bad.maki"/><script file="gone.maki"/>)",
        {{"a.maki", system_script({{"onScriptLoaded", store_code("loaded", "yes") +
                                                          "push sys; push \"hello\"; call System.messageBox argc 1; "
                                                          "pop; ret"}})},
         {"bad.maki", "not a script"}});
    m_memory->set("wal-store-deck.wal", R"( {"kept" : "1", "kept":"2"} )").value();
    mount_host(skin);

    const auto windows = shown_windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].title, "Main Window");
    EXPECT_EQ(windows[0].id_lower, "main");
    EXPECT_TRUE(windows[0].is_main);
    EXPECT_EQ(windows[1].title, "eq");  // no name: the id
    EXPECT_FALSE(windows[1].is_main);
    for (const char* id : {"wal-main", "wal-eq"}) {
        SCOPED_TRACE(id);
        const auto window = fw::desktop::find_window(id);
        ASSERT_TRUE(window && window->is_open());
        EXPECT_TRUE((*window)->widget()->windowFlags() & Qt::FramelessWindowHint);
    }
    EXPECT_EQ(fw::desktop::find_window("wal-main")->get()->widget()->windowTitle().toStdString(), "Main Window");
    EXPECT_FALSE(fw::desktop::find_window("wal-pl"));

    const auto errors = logs.records_of(modern::MODERN_LOG_TARGET);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.starts_with("wal: 1 script errors, first: Some(\"")) << errors[0].message;
    // The stored values were read leniently (the later "kept" wins) and the script's write went back.
    on_host([](ModernHostState& state) { EXPECT_EQ(state.engine.script_store.at("kept"), "2"); });
    EXPECT_EQ(stored("wal-store-deck.wal"), R"({"kept":"2","loaded":"yes"})");
    // The load event's message box went through the first update step.
    ASSERT_EQ(toasts.seen.size(), 1u);
    EXPECT_EQ(toasts.seen[0], (tolvex::testing::SeenToast{kit::ToastKind::Info, "hello"}));
}

// A PNG of w x h opaque pixels but for a transparent square of `corner` pixels at the top left.
std::string png_with_clear_corner(int w, int h, int corner) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 160));
    for (int y = 0; y < corner; ++y)
        for (int x = 0; x < corner; ++x)
            image.setPixel(x, y, 0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST_F(ModernHostMount, a_skin_window_opens_where_the_skin_says_in_the_shape_its_layout_paints) {
    mount_host(modern_skin("round.wal",
                           R"(<container id="main" default_x="40" default_y="30"><layout id="l" background="face"/>)"
                           R"(</container><elements><bitmap id="face" file="face.png"/></elements>)",
                           {{"face.png", png_with_clear_corner(64, 32, 6)}}));
    const auto window = fw::desktop::find_window("wal-main");
    ASSERT_TRUE(window && window->is_open());
    QWidget* widget = (*window)->widget();
    EXPECT_EQ(widget->geometry(), QRect(40, 30, 64, 32));
    EXPECT_FALSE(widget->mask().isEmpty());
    EXPECT_FALSE(widget->mask().contains(QPoint(2, 2)));
    EXPECT_TRUE(widget->mask().contains(QPoint(7, 2)));
    EXPECT_TRUE(widget->mask().contains(QPoint(63, 31)));
    EXPECT_EQ(widget->mask(), QRegion(0, 0, 64, 32) - QRegion(0, 0, 6, 6));
}

TEST_F(ModernHostMount, a_skin_windows_outline_follows_a_part_shown_later) {
    // The left half is the background; the right half is a drawer, hidden at first.
    mount_host(modern_skin("drawer.wal",
                           R"(<container id="main"><layout id="l" w="64" h="32"><layer image="half"/>)"
                           R"(<layer id="drawer" image="half" x="32" visible="0"/></layout></container>)"
                           R"(<elements><bitmap id="half" file="half.png"/></elements>)",
                           {{"half.png", png_with_clear_corner(32, 32, 0)}}));
    QWidget* widget = fw::desktop::find_window("wal-main")->get()->widget();
    EXPECT_EQ(widget->mask(), QRegion(0, 0, 32, 32));
    on_host([](ModernHostState& state) {
        const std::uint32_t layout =
            wal::engine::container_record(state.engine, state.engine.containers.front())->layouts.front();
        const auto drawer = wal::engine::find_object_by_id(state.engine, layout, "drawer", std::nullopt);
        ASSERT_TRUE(drawer);
        wal::engine::set_object_visible(state.engine, *drawer, true);
    });
    h.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(widget->mask(), QRegion(0, 0, 64, 32));
}

TEST_F(ModernHostMount, a_second_skin_releases_the_first_engine_before_building_and_a_stale_cleanup_keeps_it) {
    const auto first = modern_skin("one.wal", THREE_CONTAINERS);
    const auto second =
        modern_skin("two.wal",
                    R"(<container id="solo"><layout id="l" w="10" h="10"/></container>)"
                    R"(<script file="s.maki"/>)",
                    {{"s.maki", system_script({{"onScriptLoaded", store_code("who", "two") + "ret"}})}});
    std::weak_ptr<const wal::model::SkinModel> first_model = first->skin;
    mount_host(first);
    const fw::reactive::Owner first_owner = m_host;

    // The shell mounts the new host before it disposes of the old one.
    skins::set_modern_skin(second);
    const fw::reactive::Owner second_owner = fw::reactive::create_child_owner();
    fw::reactive::with_owner(second_owner, [] { (void)modern::modern_skin_host(); });
    h.settle();
    EXPECT_TRUE(first_owner.is_alive());
    on_host([](ModernHostState& state) { EXPECT_EQ(state.skin_id, "two.wal"); });
    m_host.dispose();
    h.settle();
    EXPECT_TRUE(first_model.expired() || first_model.use_count() == 1);  // only the test's own record holds it
    on_host([](ModernHostState& state) {
        EXPECT_EQ(state.skin_id, "two.wal");
        EXPECT_EQ(state.engine.script_store.at("who"), "two");
    });
    EXPECT_TRUE(fw::desktop::find_window("wal-solo").has_value());
    EXPECT_FALSE(fw::desktop::find_window("wal-main").has_value() && fw::desktop::find_window("wal-main")->is_open());
    EXPECT_FALSE(stored("wal-store-one.wal").has_value());
    EXPECT_EQ(stored("wal-store-two.wal"), R"({"who":"two"})");
    m_host = second_owner;
}

// The skin's building and first ticks are its own work: its mark is stored before anything of the skin
// runs and goes after the first ticks, however long the program has run by then; a host that ends sooner
// takes its mark along.
TEST_F(ModernHostMount, the_skin_is_marked_from_its_building_to_the_end_of_its_first_ticks) {
    const auto marked = [this] {
        const auto record = stored(std::string(skins::SKIN_START_KEY));
        return record && record->find(R"("opening":"deck.wal")") != std::string::npos;
    };
    const auto skin =
        modern_skin("deck.wal", THREE_CONTAINERS, {{"a.maki", system_script({{"onScriptLoaded", "ret"}})}});
    mount_host(skin);
    EXPECT_TRUE(marked());
    h.advance(std::chrono::milliseconds(20 * (skins::SKIN_FIRST_TICKS - 1)));
    EXPECT_TRUE(marked());
    h.advance(std::chrono::milliseconds(20));
    EXPECT_FALSE(marked()) << stored(std::string(skins::SKIN_START_KEY)).value_or("none");

    unmount_host();
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    EXPECT_TRUE(marked());
    unmount_host();
    EXPECT_FALSE(marked());
}

TEST_F(ModernHostMount, without_a_modern_skin_the_classic_window_opens_and_the_mount_follows_the_loaded_skin) {
    h.mount([] { return modern::skin_player_mount(); });
    h.settle();
    EXPECT_TRUE(fw::desktop::find_window(classic::CLASSIC_WINDOW_ID).has_value());
    EXPECT_FALSE(modern::modern_skin_window_shows());

    skins::set_modern_skin(modern_skin("one.wal", THREE_CONTAINERS));
    h.settle();
    EXPECT_FALSE(fw::desktop::find_window(classic::CLASSIC_WINDOW_ID).has_value() &&
                 fw::desktop::find_window(classic::CLASSIC_WINDOW_ID)->is_open());
    EXPECT_TRUE(modern::modern_skin_window_shows());
    EXPECT_EQ(shown_windows().size(), 2u);

    // Removing the skin: the classic window again, and the host's state is gone.
    skins::use_skins().modern.set(std::nullopt);
    h.settle();
    EXPECT_TRUE(fw::desktop::find_window(classic::CLASSIC_WINDOW_ID)->is_open());
    EXPECT_FALSE(modern::with_host_state([](ModernHostState&) {}));
    EXPECT_FALSE(modern::modern_skin_window_shows());
}

TEST_F(ModernHostMount, a_skin_with_no_visible_container_opens_nothing_until_a_script_shows_one) {
    mount_host(modern_skin("dyn.wal",
                           R"(<container id="a" dynamic="1"><layout id="l" w="5" h="5"/></container>)"
                           R"(<container id="b" default_visible="0"><layout id="l" w="5" h="5"/></container>)"));
    EXPECT_TRUE(shown_windows().empty());
    on_host([](ModernHostState& state) {
        wal::engine::set_container_visible(state.engine, state.engine.containers[0], true);
    });
    modern::modern_page_wiring();
    h.settle();
    ASSERT_EQ(shown_windows().size(), 1u);
    EXPECT_TRUE(fw::desktop::find_window("wal-a")->is_open());
}

// Sixteen visible containers: a small main window, a side window, and fourteen layouts whose minimum
// asks for 100,000 pixels a side (the engine holds them to 8192); one decoded picture of 1 MiB.
std::string sixteen_windows_skin() {
    std::string body = R"(<container id="main"><layout id="l" w="200" h="100" background="face"/></container>)"
                       R"(<container id="side"><layout id="l" w="400" h="300"/></container>)";
    for (int i = 2; i < 16; ++i)
        body += "<container id=\"big" + std::to_string(i) +
                "\"><layout id=\"l\" minimum_w=\"100000\" minimum_h=\"100000\"/></container>";
    return body + R"(<elements><bitmap id="face" file="face.png"/></elements>)";
}

TEST_F(ModernHostMount, sixteen_maximal_windows_stay_within_the_skins_total_and_the_log_says_so_once) {
    fw::log::Capture logs;
    mount_host(modern_skin("sixteen.wal", sixteen_windows_skin(), {{"face.png", png_with_clear_corner(512, 512, 0)}}));
    const auto made = shown_windows();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].id_lower, "main");
    EXPECT_EQ(made[1].id_lower, "side");
    std::uint64_t room = 0;
    std::uint64_t asked = 0;
    std::vector<std::uint64_t> wanted;
    on_host([&](ModernHostState& state) {
        room = state.window_bytes_room;
        for (const SkinWindow& window : made)
            asked += modern::window_bytes(state.engine, window);
        for (const SkinWindow& window : modern::visible_skin_windows(state.engine))
            wanted.push_back(modern::window_bytes(state.engine, window));
    });
    // The pictures' 1 MiB comes off the skin's 256 MiB; each large window alone would ask for all of it.
    EXPECT_EQ(room, (std::uint64_t(256) << 20) - 512 * 512 * 4);
    EXPECT_EQ(asked, (200 * 100 + 400 * 300) * 4u);
    EXPECT_LE(asked, room);
    ASSERT_EQ(wanted.size(), 16u);
    EXPECT_EQ(wanted[15], std::uint64_t(8192) * 8192 * 4);
    for (int i = 2; i < 16; ++i)
        EXPECT_FALSE(fw::desktop::find_window("wal-big" + std::to_string(i)).has_value()) << i;
    EXPECT_EQ(fw::desktop::find_window("wal-side")->get()->widget()->size(), QSize(400, 300));

    // A made window that grows past the room goes; the main window still follows its layout.
    on_host([&](ModernHostState& state) {
        const auto side = made[1].layout;
        wal::engine::resize_layout(state.engine, side, 8192, 8192);
        wal::engine::resize_layout(state.engine, made[0].layout, 300, 150);
    });
    modern::modern_page_wiring();
    h.settle();
    ASSERT_EQ(shown_windows().size(), 1u);
    EXPECT_FALSE(fw::desktop::find_window("wal-side").has_value() && fw::desktop::find_window("wal-side")->is_open());
    EXPECT_EQ(fw::desktop::find_window("wal-main")->get()->widget()->size(), QSize(300, 150));

    std::vector<std::string> said;
    for (const auto& record : logs.records_of(modern::MODERN_LOG_TARGET)) {
        if (record.message.find("not made") != std::string::npos)
            said.push_back(record.message);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "wal: window wal-big2 not made: the skin's windows and pictures would take more than 256 MiB");
}

std::string dejavu_serif_bytes() {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(ModernHostMount, registers_the_skins_fonts_once_skipping_garbage_and_gives_them_back_at_the_end) {
    const std::string serif = dejavu_serif_bytes();
    ASSERT_FALSE(serif.empty()) << "fonts-dejavu-core is one of the packages scripts/setup.sh installs";
    const std::size_t before = fw::ui::registered_font_count();
    const std::string body = std::string(R"(<elements><truetypefont id="Broken" file="bad.ttf"/>)"
                                         R"(<truetypefont id="face" file="Fonts\Serif.TTF"/>)"
                                         R"(<truetypefont id="again" file="copy.ttf"/>)"
                                         R"(<truetypefont id="absent" file="none.ttf"/></elements>)") +
                             THREE_CONTAINERS;
    const auto skin = modern_skin("fonts.wal", body,
                                  {{"bad.ttf", "not a font at all"}, {"fonts/serif.ttf", serif}, {"copy.ttf", serif}});
    mount_host(skin);
    on_host([](ModernHostState& state) {
        EXPECT_EQ(state.caches.skin_fonts.size(), 2u);
        EXPECT_FALSE(state.caches.skin_fonts.contains("broken"));
        EXPECT_EQ(state.caches.skin_fonts.at("face"), "DejaVu Serif");
        EXPECT_EQ(state.caches.skin_fonts.at("again"), "DejaVu Serif");
    });
    EXPECT_EQ(fw::ui::registered_font_count(), before + 1);  // one file's content, registered once
    unmount_host();
    EXPECT_EQ(fw::ui::registered_font_count(), before);

    EXPECT_TRUE(fw::ui::is_interface_font_family("sans-serif"));
    EXPECT_TRUE(fw::ui::is_interface_font_family("MONOSPACE"));
    EXPECT_FALSE(fw::ui::is_interface_font_family("A Skin's Own Face"));
}

TEST(ScriptErrorLine, shows_the_first_error_as_an_optional_text_with_its_escapes) {
    const struct {
        std::string error;
        std::string shown;
    } cases[] = {
        {"a.maki: not a MAKI script", R"(Some("a.maki: not a MAKI script"))"},
        {"say \"hi\" \\ there", R"(Some("say \"hi\" \\ there"))"},
        {"tab\tline\nret\r\x01\x1b\x7f", R"(Some("tab\tline\nret\r\u{1}\u{1b}\u{7f}"))"},
        {std::string("nul\0", 4), R"(Some("nul\0"))"},
        {"", R"(Some(""))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modern::optional_text_debug(c.error), c.shown);
}

class ModernWindowHooks : public ModernHostTest {};

TEST_F(ModernWindowHooks, closing_a_secondary_window_hides_its_container_and_a_handled_request_is_left_alone) {
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    const auto eq = fw::desktop::find_window("wal-eq");
    ASSERT_TRUE(eq && eq->is_open());
    const std::uint32_t container = shown_windows()[1].container;

    fw::desktop::CloseRequest handled{.handled = true};
    modern::skin_window_close_requested(handled, container, false);
    EXPECT_EQ(shown_windows().size(), 2u);

    eq->request_close();
    h.settle();
    ASSERT_EQ(shown_windows().size(), 1u);
    EXPECT_EQ(shown_windows()[0].id_lower, "main");
    EXPECT_FALSE(eq->is_open());
    on_host([container](ModernHostState& state) {
        EXPECT_FALSE(wal::engine::container_record(state.engine, container)->visible);
    });
}

TEST_F(ModernWindowHooks, closing_the_main_window_returns_to_the_app_while_it_can_be_seen) {
    settings::set_player_mode(settings::PlayerMode::Winamp);
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    fw::desktop::find_window("wal-main")->request_close();
    h.settle();
    EXPECT_EQ(settings::read_settings().player_mode, settings::PlayerMode::Modern);
}

TEST_F(ModernWindowHooks, always_on_top_follows_the_setting_without_making_the_windows_again) {
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    const auto before = fw::desktop::find_window("wal-main");
    ASSERT_TRUE(before);
    EXPECT_FALSE((*before)->widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    settings::update_settings([](settings::Settings& s) { s.winamp.always_on_top = true; });
    h.settle();
    const auto after = fw::desktop::find_window("wal-main");
    ASSERT_TRUE(after);
    EXPECT_EQ(*before, *after);
    EXPECT_TRUE((*after)->widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ModernWindowHooks, the_windows_follow_the_list_by_key_and_come_forward_when_due) {
    auto items = fw::reactive::create_signal(std::vector<SkinWindow>{
        {"Main", "main", 0, 10, true}, {"Lyrics", "lyrics", 1, 11, false}, {"Main", "main", 0, 10, true}});
    std::map<std::string, int> raises;
    h.mount([items, &raises] {
        const auto on_top = fw::reactive::create_memo([] { return false; });
        return modern::skin_windows_view(items, on_top,
                                         [&raises](const fw::desktop::WindowHandle& w) { ++raises[w->id()]; });
    });
    h.settle();
    const auto main = fw::desktop::find_window("wal-main");
    const auto lyrics = fw::desktop::find_window("wal-lyrics");
    ASSERT_TRUE(main && lyrics);
    std::size_t wal_windows = 0;
    for (const auto& w : fw::desktop::open_windows())
        wal_windows += w.is_open() && w->id().starts_with("wal-");
    EXPECT_EQ(wal_windows, 2u) << "one key, one window";
    EXPECT_FALSE((*lyrics)->declaration().shadow);
    EXPECT_FALSE((*lyrics)->declaration().maximizable);
    EXPECT_TRUE((*lyrics)->declaration().size_to_content);

    // The secondary comes forward once, 60 ms after it was built; the main one waits for a skin choice.
    h.advance(std::chrono::milliseconds(59));
    EXPECT_EQ(raises["wal-lyrics"], 0);
    h.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(raises["wal-lyrics"], 1);
    EXPECT_EQ(raises["wal-main"], 0);
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(raises["wal-lyrics"], 1);
    auto revision = skins::use_skin_revision();
    revision.set(revision.get_untracked() + 1);
    h.advance(std::chrono::milliseconds(60));
    EXPECT_EQ(raises["wal-main"], 1);
    EXPECT_EQ(raises["wal-lyrics"], 1);

    // A changed title keeps the window and its first title; a removed key closes its window.
    QWidget* widget = (*lyrics)->widget();
    items.set({{"Main", "main", 0, 10, true}, {"Words", "lyrics", 1, 11, false}});
    h.settle();
    ASSERT_TRUE(lyrics->is_open());
    EXPECT_EQ((*lyrics)->widget(), widget);
    EXPECT_EQ(widget->windowTitle().toStdString(), "Lyrics");
    items.set({{"Main", "main", 0, 10, true}});
    h.settle();
    EXPECT_FALSE(lyrics->is_open());
    EXPECT_TRUE(main->is_open());
}

}  // namespace
}  // namespace tolvex::pages::testing
