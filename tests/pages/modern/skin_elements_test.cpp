// The elements of a modern skin's objects in a window's content: the tree follows the objects, a changed
// view moves, resizes, fades or hides exactly its own element (an unchanged one leaves every signal
// alone), children keep their elements when reordered, layouts fade with "inactivealpha" while their
// window is not active, the pointer setup of each kind of object (ghost, button, slider, movable layer,
// group, alpha region: a click on a half-transparent bitmap's clear half reaches what lies beneath), the
// window's pointer handlers, a ghost group that passes the pointer to the buttons it holds, texts cut at
// their boxes, and the content's pure rules: bitmap-text placement and visualiser pixels.

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/drag_area.h"
#include "framework/desktop/window_registry.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/hit_test.h"
#include "framework/ui/input/gestures.h"
#include "modern_host_fixture.h"
#include "pages/modern/object_bindings.h"
#include "pages/modern/object_content.h"
#include "pages/modern/object_element.h"
#include "pages/modern/page_update.h"
#include "pages/modern/skin_windows.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "support/wal/deck_skin_fixture.h"
#include "wal/engine/skin_objects/player_events.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>
#include <limits>

namespace tolvex::pages::testing {
namespace {

namespace fw = framework;
using modern::ModernHostState;
using modern::SkinWindow;

class SkinElements : public ModernHostTest {
protected:
    // Mounts Deck (or `skin`) and shows the main window's content in the harness with an active flag.
    void show_main(const skins::ModernSkinRef& skin) {
        mount_host(skin);
        m_entry = shown_windows().at(0);
        m_active = fw::reactive::create_signal(true);
        h.mount([this] { return modern::skin_window_content(m_entry, m_active); });
        h.settle();
    }

    fw::ui::Element element_of(std::uint32_t object) {
        return h.find(fw::testing::by_test_id("skin-object-" + std::to_string(object)));
    }

    // Whether `id` is `ancestor` or lies inside it.
    static bool lies_in(fw::ui::ElementId id, fw::ui::ElementId ancestor) {
        auto& store = fw::ui::ElementStore::current();
        for (; id.is_valid(); id = store.find(id)->parent)
            if (id == ancestor)
                return true;
        return false;
    }

    // Changes the object's record in the engine, marks it changed and runs the update step.
    template <class F>
    void change(std::uint32_t object, F&& f) {
        on_host([&](ModernHostState& state) {
            f(*wal::engine::gui_record(state.engine, object));
            wal::engine::mark_changed(state.engine, object);
        });
        modern::modern_page_wiring();
        h.settle();
    }

    // Counts the runs of a reader of each object's view signal (the first run is 1).
    void count_writes(const std::vector<std::uint32_t>& objects) {
        for (const std::uint32_t object : objects) {
            const auto view = modern::object_view_signal(object);
            (void)fw::reactive::create_effect([view, object, this] {
                view.track();
                ++m_writes[object];
            });
        }
    }

    fw::ui::ElementId hit(QPointF point) {
        return fw::ui::hit_test(fw::ui::ElementStore::current(), h.window().root().id(), point);
    }

    skins::ModernSkinRef deck() { return modern_skin_from(tolvex::testing::deck_skin_files()); }

    skins::ModernSkinRef modern_skin_from(std::vector<tolvex::testing::ZipEntrySpec> files) {
        auto loaded = skins::load_wal_skin(tolvex::testing::make_zip(files));
        EXPECT_TRUE(loaded.has_value()) << (loaded ? std::string() : loaded.error().message);
        if (!loaded)
            return nullptr;
        return std::make_shared<const skins::ModernSkin>(skins::ModernSkin{"Deck.wal", std::move(*loaded)});
    }

    SkinWindow m_entry;
    fw::reactive::Signal<bool> m_active;
    std::map<std::uint32_t, int> m_writes;
};

TEST_F(SkinElements, the_tree_follows_the_objects_and_a_changed_view_touches_only_its_element) {
    show_main(deck());
    const std::uint32_t play = object_named("play");
    const std::uint32_t eq = object_named("eq");
    const std::uint32_t half = object_named("half");
    EXPECT_EQ(h.rect(h.find(fw::testing::by_test_id("wal-main"))), QRectF(0, 0, 120, 40));
    EXPECT_EQ(h.rect(element_of(play)), QRectF(4, 4, 16, 12));
    EXPECT_EQ(h.rect(element_of(half)), QRectF(88, 4, 30, 30));
    const auto eq_element = element_of(eq);
    const QRectF eq_rect = h.rect(eq_element);
    count_writes({play, eq});

    const struct {
        const char* what;
        std::function<void(wal::engine::GuiRecord&)> edit;
        QRectF rect;
        bool hidden;
    } cases[] = {
        {"moved", [](auto& r) { r.rect.x = 10, r.rect.y = 20; }, QRectF(10, 20, 16, 12), false},
        {"resized", [](auto& r) { r.rect.w = 8, r.rect.h = 6; }, QRectF(10, 20, 8, 6), false},
        {"hidden", [](auto& r) { r.visible = false; }, QRectF(10, 20, 8, 6), true},
        {"shown again", [](auto& r) { r.visible = true; }, QRectF(10, 20, 8, 6), false},
    };
    const auto play_element = element_of(play);
    int expected_writes = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        change(play, c.edit);
        ++expected_writes;
        EXPECT_EQ(element_of(play), play_element);  // bound, never rebuilt
        EXPECT_EQ(h.style_of(play_element).is_hidden(), c.hidden);
        if (!c.hidden) {
            EXPECT_EQ(h.rect(play_element), c.rect);
        }
        EXPECT_EQ(m_writes[play], expected_writes);
        EXPECT_EQ(m_writes[eq], 1);
        EXPECT_EQ(h.rect(eq_element), eq_rect);
    }
    // Marked changed with nothing different: no write at all.
    change(play, [](auto&) {});
    EXPECT_EQ(m_writes[play], expected_writes);
}

// Deck with its full controls: the script's answer to playback starting and stopping is stored and shown
// in the status text's view.
TEST_F(SkinElements, the_scripts_answer_to_playback_shows_in_the_status_text) {
    const auto script = tolvex::testing::assemble_maki_or_fail(tolvex::testing::DECK_STATE_SCRIPT);
    show_main(modern_skin_from(tolvex::testing::deck_skin_files(
        "scripts/deck.maki", {{"scripts/deck.maki", std::string(script.begin(), script.end())}},
        tolvex::testing::DeckControls::Full)));
    const std::uint32_t status = object_named("status");
    const struct {
        std::int32_t player_status;
        const char* shown;
    } cases[] = {{1, "playing"}, {0, "stopped"}, {1, "playing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        on_host([&](ModernHostState& state) {
            wal::engine::PlayerSnapshot player = state.engine.last_player;
            player.status = c.player_status;
            wal::engine::dispatch_player_events(state.engine, player);
            EXPECT_EQ(state.engine.script_store["state"], c.shown);
        });
        modern::modern_page_wiring();
        h.settle();
        const auto view = modern::object_view_signal(status).get_untracked();
        const auto* text = std::get_if<wal::views::visuals::Text>(&view.visual);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.shown);
    }
}

TEST_F(SkinElements, children_keep_their_elements_when_reordered_and_only_a_removed_one_goes) {
    show_main(deck());
    const std::uint32_t layout = m_entry.layout;
    const std::uint32_t play = object_named("play");
    const std::uint32_t eq = object_named("eq");
    const std::uint32_t half = object_named("half");
    const auto play_element = element_of(play);
    const auto eq_element = element_of(eq);
    const auto half_element = element_of(half);
    change(layout, [&](auto& r) { std::swap(r.children.front(), r.children.back()); });
    EXPECT_EQ(element_of(play), play_element);
    EXPECT_EQ(element_of(half), half_element);
    change(layout, [&](auto& r) { std::erase(r.children, eq); });
    EXPECT_FALSE(eq_element.is_alive());
    EXPECT_TRUE(play_element.is_alive());
    EXPECT_TRUE(half_element.is_alive());
    // The same object built again reads the same signal.
    EXPECT_EQ(modern::object_view_signal(play), modern::object_view_signal(play));
}

TEST_F(SkinElements, a_layout_fades_by_its_inactive_alpha_while_its_window_is_not_active) {
    show_main(modern_skin("deck.wal", R"(<container id="main"><layout id="l" w="20" h="10" alpha="128" )"
                                      R"(activealpha="255" inactivealpha="153"/></container>)"));
    const auto layout = element_of(m_entry.layout);
    EXPECT_NEAR(h.style_of(layout).opacity, 128.0 / 255.0, 1e-4);
    m_active.set(false);
    h.settle();
    EXPECT_NEAR(h.style_of(layout).opacity, 128.0 / 255.0 * 0.6, 1e-4);
    m_active.set(true);
    h.settle();
    EXPECT_NEAR(h.style_of(layout).opacity, 128.0 / 255.0, 1e-4);
}

// The element with `test_id` in the tree under `root`, or an invalid one.
fw::ui::ElementId find_under(fw::ui::ElementId root, const std::string& test_id) {
    auto& store = fw::ui::ElementStore::current();
    const fw::ui::ElementNode* node = store.find(root);
    if (!node)
        return {};
    if (node->test_id == test_id)
        return root;
    for (const fw::ui::ElementId child : node->children)
        if (const auto found = find_under(child, test_id); found.is_valid())
            return found;
    return {};
}

TEST_F(SkinElements, a_skin_window_that_loses_the_focus_fades_its_layout_by_the_inactive_alpha) {
    mount_host(modern_skin("deck.wal", R"(<container id="main"><layout id="l" w="20" h="10" )"
                                       R"(inactivealpha="128"/></container>)"));
    const auto window = fw::desktop::find_window("wal-main");
    ASSERT_TRUE(window && window->is_open());
    const auto layout =
        find_under((*window)->surface()->root().id(), "skin-object-" + std::to_string(shown_windows().at(0).layout));
    ASSERT_TRUE(layout.is_valid());
    const auto opacity = [&] { return fw::ui::Element(layout).computed_style().opacity; };
    const auto report = [&](QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent((*window)->widget(), &event);
        h.settle();
    };
    report(QEvent::WindowActivate);
    EXPECT_FLOAT_EQ(opacity(), 1.0f);
    report(QEvent::WindowDeactivate);
    EXPECT_NEAR(opacity(), 128.0f / 255.0f, 1e-4);
    report(QEvent::WindowActivate);
    EXPECT_FLOAT_EQ(opacity(), 1.0f);
    report(QEvent::WindowDeactivate);
    EXPECT_NEAR(opacity(), 128.0f / 255.0f, 1e-4);
}

TEST_F(SkinElements, each_kind_of_object_takes_the_pointer_its_own_way) {
    show_main(deck());
    const std::uint32_t bg = object_named("bg");
    const std::uint32_t play = object_named("play");
    const std::uint32_t volume = object_named("volume");
    const std::uint32_t half = object_named("half");
    const auto root = h.window().root().id();

    // The movable background drags the window; the button keeps its presses.
    EXPECT_EQ(fw::ui::drag_region_of(element_of(bg).id()), fw::ui::DragRegion::Drag);
    EXPECT_EQ(fw::desktop::drag_mode_at(root, QPointF(100, 38)), fw::desktop::DragMode::Drag);
    EXPECT_EQ(fw::ui::drag_region_of(element_of(play).id()), fw::ui::DragRegion::NoDrag);
    EXPECT_EQ(fw::desktop::drag_mode_at(root, QPointF(10, 10)), fw::desktop::DragMode::NoDrag);
    EXPECT_EQ(fw::ui::drag_region_of(element_of(volume).id()), fw::ui::DragRegion::NoDrag);

    // The half-transparent layer: only its opaque half takes the pointer (and drags the window); a press on
    // its clear half reaches the background beneath.
    EXPECT_EQ(h.style_of(element_of(half)).pointer_events, fw::ui::PointerEvents::BoxNone);
    EXPECT_EQ(fw::desktop::drag_mode_at(root, QPointF(95, 15)), fw::desktop::DragMode::Drag);
    const auto opaque = hit(QPointF(95, 15));
    const auto clear = hit(QPointF(110, 15));
    EXPECT_TRUE(lies_in(opaque, element_of(half).id()));
    EXPECT_NE(opaque, element_of(half).id());
    EXPECT_EQ(clear, element_of(bg).id());
}

TEST_F(SkinElements, ghosts_groups_and_regions_follow_their_rules) {
    show_main(modern_skin("deck.wal",
                          R"(<groupdef id="plain"><button id="inner" x="2" y="2" w="10" h="10"/></groupdef>)"
                          R"(<container id="main"><layout id="l" w="100" h="40">)"
                          R"(<group id="plain" x="0" y="0" w="50" h="40" move="1"/>)"
                          R"(<button id="ghostly" x="60" y="0" w="20" h="20" ghost="1"/>)"
                          R"(</layout></container>)"));
    const auto root = h.window().root().id();
    const auto group = element_of(object_named("plain"));
    const auto inner = element_of(object_named("inner"));
    const auto ghost = element_of(object_named("ghostly"));
    const auto layout = element_of(m_entry.layout);
    // A movable group drawing nothing lets the pointer through but its button takes it.
    EXPECT_EQ(h.style_of(group).pointer_events, fw::ui::PointerEvents::BoxNone);
    EXPECT_FALSE(fw::ui::drag_region_of(group.id()).has_value());
    EXPECT_EQ(hit(QPointF(5, 5)), inner.id());
    EXPECT_FALSE(lies_in(hit(QPointF(30, 30)), group.id()));
    // A ghost takes nothing: the pointer reaches what lies beneath.
    EXPECT_EQ(h.style_of(ghost).pointer_events, fw::ui::PointerEvents::None);
    EXPECT_FALSE(lies_in(hit(QPointF(65, 5)), ghost.id()));
    // The layout draws no background: it does not drag the window.
    EXPECT_FALSE(fw::desktop::drag_mode_at(root, QPointF(90, 30)).has_value());
    EXPECT_EQ(h.style_of(layout).pointer_events, fw::ui::PointerEvents::BoxNone);
}

// A player whose whole face is one ghost group, its buttons inside it over ghost backdrops: the group lets
// the pointer through itself, and what it holds takes the pointer by its own rules.
TEST_F(SkinElements, a_ghost_group_passes_the_pointer_to_its_own_buttons_and_layers) {
    show_main(modern_skin("deck.wal", R"(<groupdef id="face"><layer id="grip" x="0" y="0" w="20" h="10"/>)"
                                      R"(<rect id="well" color="64,64,64" x="10" y="20" w="20" h="12" ghost="1"/>)"
                                      R"(<button id="play" action="PLAY" x="10" y="20" w="20" h="12"/>)"
                                      R"(<button id="stop" action="STOP" x="40" y="20" w="20" h="12"/></groupdef>)"
                                      R"(<container id="main"><layout id="l" w="100" h="40">)"
                                      R"(<group id="face" x="0" y="0" w="0" h="40" relatw="1" ghost="1"/>)"
                                      R"(</layout></container>)"));
    const auto root = h.window().root().id();
    const auto group = element_of(object_named("face"));
    EXPECT_EQ(h.style_of(group).pointer_events, fw::ui::PointerEvents::BoxNone);
    EXPECT_FALSE(lies_in(hit(QPointF(80, 35)), group.id()));
    EXPECT_EQ(hit(QPointF(20, 26)), element_of(object_named("play")).id());
    EXPECT_EQ(fw::desktop::drag_mode_at(root, QPointF(5, 5)), fw::desktop::DragMode::Drag);

    // Play starts the queued song; stop stops it.
    player::replace_queue({player_song("a"), player_song("b")}, std::nullopt);
    start_sessions();
    h.press(QPointF(20, 26));
    poll_engine();
    EXPECT_EQ(m_engines->opened, std::vector<std::string>{"/music/a.mp3"});
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Playing);
    h.press(QPointF(50, 26));
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Stopped);
}

TEST_F(SkinElements, the_window_hands_the_pointer_to_the_engine) {
    show_main(deck());
    const std::uint32_t layout = m_entry.layout;
    h.hover(QPointF(30.0, 12.0));
    on_host([&](ModernHostState& state) {
        EXPECT_EQ(state.engine.mouse_layout, layout);
        EXPECT_EQ(std::pair(state.engine.mouse_x, state.engine.mouse_y), std::pair(30, 12));
    });
    const struct {
        float x, y;
        std::int32_t at_x, at_y;
    } cases[] = {
        {-3.7f, 12.9f, -3, 12},
        {std::nanf(""), std::nanf(""), 0, 0},
        {3.0e9f, -3.0e9f, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        modern::skin_pointer_moved(layout, c.x, c.y);
        on_host([&](ModernHostState& state) {
            EXPECT_EQ(std::pair(state.engine.mouse_x, state.engine.mouse_y), std::pair(c.at_x, c.at_y));
        });
    }
    // While the engine is in use nothing changes; the update step still runs (and does nothing).
    {
        auto busy = modern::modern_host().borrow_mut();
        modern::skin_pointer_left();
    }
    on_host([&](ModernHostState& state) { EXPECT_EQ(state.engine.mouse_layout, layout); });
    h.leave_window();
    on_host([&](ModernHostState& state) { EXPECT_FALSE(state.engine.mouse_layout.has_value()); });
}

TEST_F(SkinElements, the_pointer_reaches_buttons_and_sliders_through_the_window) {
    show_main(deck());
    const std::uint32_t play = object_named("play");
    // Held down, the play button is pressed; the eq button's click shows the equalizer's container.
    h.pointer_down(QPointF(10, 10));
    on_host([&](ModernHostState& state) { EXPECT_TRUE(wal::engine::gui_record(state.engine, play)->dragging); });
    h.pointer_up(QPointF(10, 10));
    on_host([&](ModernHostState& state) { EXPECT_FALSE(wal::engine::gui_record(state.engine, play)->dragging); });
    ASSERT_EQ(shown_windows().size(), 1u);
    h.press(QPointF(50, 10));
    EXPECT_EQ(shown_windows().size(), 2u);
    // Dragging the volume slider (4, 24, 60 x 8) to its left end turns the volume down.
    h.drag(QPointF(40, 28), QPointF(0, 28));
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_FLOAT_EQ(saved_settings()->volume, 0.0f);
}

TEST_F(SkinElements, a_click_on_a_half_transparent_layers_clear_half_reaches_the_button_beneath) {
    auto files = tolvex::testing::deck_skin_files();
    files[0].bytes = R"(<WinampAbstractionLayer><elements><bitmap id="half" file="img/half.png"/></elements>)"
                     R"(<container id="main"><layout id="l" w="60" h="30">)"
                     R"(<button id="under" x="0" y="0" w="30" h="30" action="toggle" param="eq"/>)"
                     R"(<layer id="half" image="half" x="0" y="0" w="30" h="30"/>)"
                     R"(</layout></container><container id="eq" default_visible="0"><layout id="e" w="9" h="9"/>)"
                     R"(</container></WinampAbstractionLayer>)";
    show_main(modern_skin_from(std::move(files)));
    h.press(QPointF(5, 10));  // the opaque half takes it (it would move the window) and does nothing else
    EXPECT_EQ(shown_windows().size(), 1u);
    h.press(QPointF(22, 10));
    EXPECT_EQ(shown_windows().size(), 2u);
}

TEST_F(SkinElements, the_visualiser_repaints_from_each_feed_change_and_a_scope_draws_one_line) {
    show_main(modern_skin("deck.wal", R"(<container id="main"><layout id="l" w="40" h="16">)"
                                      R"(<vis id="bars" x="0" y="0" w="24" h="16" colorband16="255,0,0"/>)"
                                      R"(</layout></container>)"));
    const auto feed = modern::modern_vis();
    ASSERT_TRUE(feed);
    const QColor before = h.pixel(2, 15);
    modern::VisData loud;
    loud.spectrum.assign(24, 1.0f);
    feed->set(loud);
    h.settle();
    EXPECT_EQ(h.pixel(2, 15), QColor(255, 0, 0));  // the lowest rows take band colour 16
    feed->set(modern::VisData{});
    h.settle();
    EXPECT_EQ(h.pixel(2, 15), before);
}

TEST_F(SkinElements, a_playlist_holder_shows_the_queue_and_its_rows_take_the_pointer) {
    player::use_player().queue.set({player_song("a"), player_song("b")});
    show_main(modern_skin("deck.wal", R"(<container id="main"><layout id="l" w="100" h="40">)"
                                      R"(<windowholder id="pe" x="0" y="0" w="100" h="40" hold="@all@"/>)"
                                      R"(</layout></container>)"));
    const auto editor = h.find(fw::testing::by_test_id("skin-playlist-editor"));
    EXPECT_TRUE(lies_in(editor.id(), element_of(object_named("pe")).id()));
    EXPECT_TRUE(h.find_first(fw::testing::by_test_id("skin-playlist-row-1")).has_value());
    EXPECT_NE(h.style_of(editor).pointer_events, fw::ui::PointerEvents::None);
}

TEST_F(SkinElements, a_layout_clips_what_passes_its_edge) {
    auto files = tolvex::testing::deck_skin_files();
    files[0].bytes = R"(<WinampAbstractionLayer><elements><bitmap id="thumb" file="img/thumb.png"/></elements>)"
                     R"(<container id="main"><layout id="l" w="20" h="10">)"
                     R"(<layer id="over" image="thumb" x="16" y="0" w="8" h="8"/>)"
                     R"(</layout></container></WinampAbstractionLayer>)";
    show_main(modern_skin_from(std::move(files)));
    EXPECT_EQ(h.pixel(18, 4), QColor(240, 200, 60));
    EXPECT_NE(h.pixel(22, 4), QColor(240, 200, 60));
}

TEST_F(SkinElements, a_text_longer_than_its_box_is_cut_at_the_box) {
    auto files = tolvex::testing::deck_skin_files();
    // A system-font text 50 px wide (relative to the 200 px layout) and a bitmap-font one 20 px wide, both
    // far longer than their boxes, over black.
    files[0].bytes =
        R"(<WinampAbstractionLayer><elements>)"
        R"(<bitmapfont id="digits" file="img/digits.png" charwidth="3" charheight="5" hspacing="1"/></elements>)"
        R"(<container id="main"><layout id="l" w="200" h="40"><rect id="black" x="0" y="0" w="200" h="40" color="0,0,0"/>)"
        R"(<text id="long" x="0" y="0" w="-150" relatw="1" h="20" ticker="1" color="255,255,255" fontsize="14")"
        R"( text="WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"/>)"
        R"(<text id="digits" x="0" y="20" w="-180" relatw="1" h="20" font="digits" text="8888888888888888"/>)"
        R"(</layout></container></WinampAbstractionLayer>)";
    show_main(modern_skin_from(std::move(files)));
    // The brightest pixel of a column range in a row range.
    const auto brightest = [&](int from_x, int to_x, int from_y, int to_y) {
        int most = 0;
        for (int y = from_y; y < to_y; ++y)
            for (int x = from_x; x < to_x; ++x)
                most = std::max(most, h.pixel(x, y).value());
        return most;
    };
    EXPECT_GT(brightest(0, 50, 0, 20), 128) << "the text shows in its box";
    EXPECT_LT(brightest(51, 200, 0, 20), 32) << "and nowhere past it";
    EXPECT_GT(brightest(0, 20, 20, 40), 128);
    EXPECT_LT(brightest(21, 200, 20, 40), 32);
}

TEST_F(SkinElements, without_a_host_an_element_is_empty_and_takes_no_pointer) {
    const auto active = fw::reactive::create_signal(true);
    h.mount([&] { return fw::ui::box().child(modern::object_element(5, active)); });
    h.settle();
    const auto element = h.find(fw::testing::by_test_id("skin-object-5"));
    EXPECT_EQ(h.rect(element).size(), QSizeF(0, 0));
    EXPECT_EQ(h.style_of(element).pointer_events, fw::ui::PointerEvents::None);
    EXPECT_NE(modern::object_view_signal(5), modern::object_view_signal(5));  // nothing keeps them
}

TEST(SkinContent, bitmap_texts_sit_by_their_alignment_and_centre_vertically) {
    using wal::views::TextAlign;
    const struct {
        std::int32_t text_width, text_height;
        TextAlign align;
        std::int32_t width, height;
        std::int32_t left, top;
    } cases[] = {
        {50, 9, TextAlign::Left, 100, 14, 0, 2},     {50, 9, TextAlign::Center, 100, 14, 25, 2},
        {50, 9, TextAlign::Right, 100, 14, 50, 2},   {103, 9, TextAlign::Right, 100, 14, -3, 2},
        {103, 9, TextAlign::Center, 100, 14, -1, 2}, {10, 20, TextAlign(7), 30, 10, 10, -5},
    };
    for (const auto& c : cases) {
        wal::views::visuals::BitmapText text;
        text.width = c.text_width;
        text.height = c.text_height;
        text.align = c.align;
        const auto place = modern::bitmap_text_place(text, c.width, c.height);
        EXPECT_EQ(std::pair(place.left, place.top), std::pair(c.left, c.top)) << c.text_width << " in " << c.width;
    }
}

TEST(SkinContent, the_visualiser_paints_bars_by_height_and_one_scope_pixel_per_column) {
    wal::views::visuals::Vis vis;
    for (std::size_t i = 0; i < vis.colors.size(); ++i)
        vis.colors[i] = {std::uint8_t(i + 1), 0, 0, 255};
    const auto red_at = [](const modern::VisPixels& p, int x, int y) {
        return p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
    };
    // Spectrum: 24 levels over 75 columns make bars 3 wide and leave the last 3 columns clear; a level of
    // 0.5 in 32 rows paints rows 16..31 with band colours 9..16, two rows each.
    vis.mode = 1;
    modern::VisData data;
    data.spectrum.assign(24, 0.5f);
    auto pixels = modern::paint_vis_pixels(vis, 75, 32, data);
    EXPECT_EQ(red_at(pixels, 0, 15), 0);
    for (int row = 16; row < 32; ++row)
        EXPECT_EQ(red_at(pixels, 71, row), 9 + (row - 16) / 2) << row;
    EXPECT_EQ(red_at(pixels, 72, 31), 0);
    // 100 levels over 50 columns: bars 1 wide, levels 50 and above fall outside.
    data.spectrum.assign(100, 1.0f);
    pixels = modern::paint_vis_pixels(vis, 50, 4, data);
    EXPECT_EQ(red_at(pixels, 49, 0), 1);
    // A zero-size object gets one pixel (NaN levels included).
    data.spectrum.assign(24, std::nanf(""));
    pixels = modern::paint_vis_pixels(vis, 0, 0, data);
    EXPECT_EQ(std::pair(pixels.width, pixels.height), std::pair(1, 1));
    EXPECT_EQ(pixels.rgba.size(), 4u);

    // Oscilloscope: 76 samples in 76 x 16, one pixel per column in colour 18; 1.0 is row 0, -1.0 row 15.
    vis.mode = 2;
    data.waveform.assign(76, 0.0f);
    data.waveform[0] = 1.0f;
    data.waveform[1] = -1.0f;
    data.waveform[2] = 7.0f;  // clamped
    pixels = modern::paint_vis_pixels(vis, 76, 16, data);
    EXPECT_EQ(red_at(pixels, 0, 0), 18);
    EXPECT_EQ(red_at(pixels, 1, 15), 18);
    EXPECT_EQ(red_at(pixels, 2, 0), 18);
    EXPECT_EQ(red_at(pixels, 3, 7), 18);
    for (int x = 0; x < 76; ++x) {
        int lit = 0;
        for (int y = 0; y < 16; ++y)
            lit += red_at(pixels, x, y) != 0;
        EXPECT_EQ(lit, 1) << x;
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
