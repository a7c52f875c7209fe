// A skin whose work the program does not survive: an activation, a preview and the skinned player's run
// are marked on the disk before the skin's work begins and unmarked once it is done (a skin decoded and
// loaded, a preview made, the run's first ticks), not after a span of time; a normal quit unmarks only work
// that is not what holds the program (a preview that hangs keeps its mark); a mark found at start holds
// its skin back (no preview, the default skin in place of an active one, an error toast) until the user
// chooses it again; a record the store could not read at first takes the run's marks once it reads, and
// what it kept is not written over.

#include "skins/library/skin_start_mark.h"

#include "framework/desktop/app_core.h"
#include "framework/log/log.h"
#include "framework/reactive/effect.h"
#include "framework/storage/store_file.h"
#include "framework/tasks/executor.h"
#include "persist/unread_records.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skin_library_fixture.h"
#include "support/failing_calls.h"
#include "support/toast_recorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace tolvex::skins {
namespace {

using testing::classic_skin_file;

// The preview of a skin that hangs: its job holds until let go.
class HeldPreview {
public:
    HeldPreview() {
        set_preview_maker_for_tests([this](std::string_view, SkinKind) -> std::optional<SpriteImage> {
            std::unique_lock lock(m_mutex);
            m_is_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_is_let_go; });
            return std::nullopt;
        });
    }
    ~HeldPreview() {
        let_go();
        set_preview_maker_for_tests({});
    }
    HeldPreview(const HeldPreview&) = delete;
    HeldPreview& operator=(const HeldPreview&) = delete;

    void wait_until_entered() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_is_entered; });
    }
    void let_go() {
        std::lock_guard lock(m_mutex);
        m_is_let_go = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_is_entered = false;
    bool m_is_let_go = false;
};

class SkinStartMark : public testing::SkinLibraryTest {
protected:
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }

    // The record as the disk holds it now (null when absent), whatever the store keeps in memory.
    nlohmann::json on_disk() const {
        std::ifstream file(m_folder.path() / "storage.json");
        std::stringstream text;
        text << file.rdbuf();
        const auto storage = nlohmann::json::parse(text.str(), nullptr, false);
        if (!storage.is_object() || !storage.contains(SKIN_START_KEY) || !storage[SKIN_START_KEY].is_string())
            return nullptr;
        return nlohmann::json::parse(storage[SKIN_START_KEY].get<std::string>(), nullptr, false);
    }
    // The record as the store holds it (null when absent).
    nlohmann::json record() {
        const auto text = stored(SKIN_START_KEY);
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    // What the last run left: a skin being opened and the skins held back.
    void left_by_last_run(const std::string& file, const std::string& stage,
                          nlohmann::json held = nlohmann::json::array()) {
        store(SKIN_START_KEY, nlohmann::json{{"opening", file}, {"stage", stage}, {"held_back", held}}.dump());
    }
    void set_active(const std::string& file) {
        settings::update_settings([&](settings::Settings& s) {
            s.active_skin = file;
            s.player_mode = settings::PlayerMode::Winamp;
        });
    }
    // The program quits (its quit hooks run on the engine thread) while the held preview runs; then the
    // preview is let go, before or after the quit has looked at it.
    void quit_during(HeldPreview& held, bool let_go_first) {
        std::thread quitter([&held, let_go_first] {
            held.wait_until_entered();
            std::atomic<bool> quit_ran = false;
            if (let_go_first)
                held.let_go();
            (void)framework::tasks::post_to_engine([&quit_ran] {
                framework::desktop::application_life().run_quit_hooks();
                quit_ran = true;
            });
            while (!quit_ran)
                std::this_thread::yield();
            held.let_go();
        });
        run(refresh_skins_list());
        quitter.join();
    }
    std::vector<testing::SeenToast> errors() const {
        std::vector<testing::SeenToast> seen;
        for (const auto& toast : m_toasts->seen)
            if (toast.kind == kit::ToastKind::Error)
                seen.push_back(toast);
        return seen;
    }
};

// The skinned player starts the skin it is handed as soon as the skin is loaded: it takes the activation's
// mark over, and the mark stays for as long as the first ticks take, not for a span of time.
TEST_F(SkinStartMark, a_modern_skin_is_marked_from_its_loading_to_the_first_ticks_of_its_run) {
    const framework::log::Capture log;
    put_skin("Deck.wal", testing::modern_skin_file());
    nlohmann::json at_publish;
    std::uint64_t run_mark = 0;
    [[maybe_unused]] auto player = framework::reactive::create_effect([&] {
        if (!use_skins().modern.get())
            return;
        at_publish = on_disk();
        run_mark = mark_skin_run("Deck.wal");
    });
    ASSERT_TRUE(run(activate_skin("Deck.wal")).has_value());
    EXPECT_EQ(at_publish.value("opening", ""), "Deck.wal") << at_publish.dump();
    EXPECT_EQ(at_publish.value("stage", ""), "start");
    ASSERT_NE(run_mark, 0u);

    m_clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(on_disk().value("opening", ""), "Deck.wal") << on_disk().dump();
    end_skin_run(run_mark);
    m_clock.run_until_idle();
    EXPECT_TRUE(on_disk().is_null()) << on_disk().dump();
    EXPECT_TRUE(
        log.contains(framework::log::Level::Debug, std::string(SKINS_LOG_TARGET), "skin Deck.wal ran its first ticks"));
}

// Loaded while the modern player is shown, a modern skin runs nothing: its mark goes once it is loaded, and a
// later run of it (the skinned player chosen) is marked anew, on the disk before the run begins.
TEST_F(SkinStartMark, a_modern_skin_no_player_runs_is_unmarked_once_loaded_and_a_later_run_marks_it_anew) {
    put_skin("Deck.wal", testing::modern_skin_file());
    ASSERT_TRUE(run(activate_skin("Deck.wal")).has_value());
    EXPECT_TRUE(record().is_null()) << record().dump();
    const std::uint64_t run_mark = mark_skin_run("Deck.wal");
    EXPECT_EQ(on_disk(),
              (nlohmann::json{{"opening", "Deck.wal"}, {"stage", "start"}, {"held_back", nlohmann::json::array()}}))
        << on_disk().dump();
    end_skin_run(run_mark + 1);  // another run's end
    EXPECT_EQ(record().value("opening", ""), "Deck.wal");
    clear_skin_mark(run_mark);  // the player went before its first ticks
    EXPECT_TRUE(record().is_null()) << record().dump();
}

TEST_F(SkinStartMark, a_classic_skin_is_marked_while_it_is_decoded) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    nlohmann::json at_publish;
    [[maybe_unused]] auto watch = framework::reactive::create_effect([&] {
        if (use_skins().classic.get())
            at_publish = on_disk();
    });
    ASSERT_TRUE(run(activate_skin("Kept.wsz")).has_value());
    EXPECT_EQ(at_publish.value("opening", ""), "Kept.wsz") << at_publish.dump();
    EXPECT_TRUE(record().is_null()) << record().dump();
}

TEST_F(SkinStartMark, a_failed_activation_and_a_made_preview_leave_no_mark) {
    ASSERT_FALSE(run(activate_skin("Gone.wsz")).has_value());
    EXPECT_TRUE(record().is_null()) << record().dump();
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    run(refresh_skins_list());
    EXPECT_TRUE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_TRUE(record().is_null()) << record().dump();
    EXPECT_EQ(m_log.records_of(SKINS_LOG_TARGET).back().message, "opening skin Kept.wsz (preview)");
}

// A quit during a run's first ticks cuts a healthy start short: the mark goes. First ticks that are overdue
// are the skin's fault, and the mark stays.
TEST_F(SkinStartMark, a_normal_quit_unmarks_a_run_within_its_first_ticks_but_not_an_overdue_one) {
    const framework::log::Capture log;
    settle_skin_mark_at_quit();
    (void)mark_skin_run("Deck.wal");
    m_clock.advance(SKIN_FIRST_TICKS_TIME - std::chrono::seconds(1));
    framework::desktop::application_life().run_quit_hooks();
    EXPECT_TRUE(record().is_null()) << record().dump();

    settle_skin_mark_at_quit();
    (void)mark_skin_run("Deck.wal");
    m_clock.advance(SKIN_FIRST_TICKS_TIME + std::chrono::seconds(1));
    framework::desktop::application_life().run_quit_hooks();
    EXPECT_EQ(record().value("opening", ""), "Deck.wal") << record().dump();
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, std::string(SKINS_LOG_TARGET),
                             "skin Deck.wal: its first ticks had not ended when the program quit, so it is held back "
                             "at the next start"));
}

// A preview that hangs holds the quit until the quit's wait runs out: its mark stays on the disk, whatever
// the preview does after, and at the next start the skin is held back with a notice and no preview.
TEST_F(SkinStartMark, a_preview_that_hangs_through_the_quit_is_held_back_at_the_next_start) {
    const framework::log::Capture log;
    put_skin("Hang.wal", testing::modern_skin_file());
    settle_skin_mark_at_quit(std::chrono::milliseconds(20));
    {
        HeldPreview held;
        quit_during(held, false);
    }
    EXPECT_EQ(on_disk().value("opening", ""), "Hang.wal") << on_disk().dump();
    EXPECT_EQ(on_disk().value("stage", ""), "preview");
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, std::string(SKINS_LOG_TARGET),
                             "skin Hang.wal: still at work when the program quit, so it is held back at the next "
                             "start"));

    skins::init();
    run(restore_skins_task());
    EXPECT_FALSE(use_skins().previews.get_untracked().at("Hang.wal").has_value());
    EXPECT_EQ(errors(),
              (std::vector<testing::SeenToast>{{kit::ToastKind::Error,
                                                "Tolvex closed while opening the skin Hang last time, so it was "
                                                "not opened again. Choose the skin on the Skins page to try it "
                                                "again."}}));
    EXPECT_EQ(record(), (nlohmann::json{{"held_back", {"Hang.wal"}}})) << record().dump();
}

// A preview that ends while the quit waits for it was no hang: the mark goes.
TEST_F(SkinStartMark, a_preview_that_ends_while_the_quit_waits_leaves_no_mark) {
    put_skin("Slow.wal", testing::modern_skin_file());
    settle_skin_mark_at_quit(std::chrono::seconds(30));
    {
        HeldPreview held;
        quit_during(held, true);
    }
    EXPECT_TRUE(record().is_null()) << record().dump();
}

TEST_F(SkinStartMark, the_active_skin_the_last_run_did_not_survive_is_held_back_for_the_default) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    set_active("Kept.wsz");
    left_by_last_run("Kept.wsz", "start");
    run(restore_skins_task());
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    EXPECT_FALSE(current().active_skin.has_value());
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    EXPECT_FALSE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_EQ(errors(), (std::vector<testing::SeenToast>{
                            {kit::ToastKind::Error,
                             "Tolvex closed while opening the skin Kept last time, so it was not opened again and the "
                             "player wears the default skin. Choose the skin on the Skins page to try it again."}}));
    EXPECT_EQ(record(), (nlohmann::json{{"held_back", {"Kept.wsz"}}})) << record().dump();

    // The next start: still no preview and nothing opened, and nothing more to tell.
    skins::init();
    run(restore_skins_task());
    EXPECT_FALSE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_EQ(errors().size(), 1u);

    // Chosen again, it opens, and from then on it is previewed again.
    ASSERT_TRUE(run(activate_skin("Kept.wsz")).has_value());
    EXPECT_TRUE(record().is_null()) << record().dump();
    skins::init();
    run(refresh_skins_list());
    EXPECT_TRUE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
}

TEST_F(SkinStartMark, a_skin_whose_preview_the_last_run_did_not_survive_gets_none_and_the_active_one_opens) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    put_skin("Crash.wsz", classic_skin_file(0x0000FF));
    set_active("Kept.wsz");
    left_by_last_run("Crash.wsz", "preview", {"Deleted.wsz"});
    run(restore_skins_task());
    ASSERT_TRUE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Kept.wsz");
    EXPECT_TRUE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_FALSE(use_skins().previews.get_untracked().at("Crash.wsz").has_value());
    EXPECT_EQ(errors(),
              (std::vector<testing::SeenToast>{{kit::ToastKind::Error,
                                                "Tolvex closed while opening the skin Crash last time, so it was "
                                                "not opened again. Choose the skin on the Skins page to try it "
                                                "again."}}));
    // A held-back skin that is no longer installed is forgotten.
    EXPECT_EQ(record().value("held_back", nlohmann::json()), (nlohmann::json{"Crash.wsz"}));
}

// A first read of storage.json that fails: the start cannot take the mark the last run left, and the run's
// own marks and choices cannot be written. Once the store reads (on the timer, or at the next use of the
// record), nothing kept is written over: the last run's skin is held back as at the start, with its
// notice, unless the run marked that skin itself; the skin chosen again meanwhile is released; and the
// run's current mark is the record's, on the disk at once.
struct UnreadMarkCase {
    const char* name;
    bool marks_the_ended_skin;  // the run opens the skin of the last run's mark, and survives it
    bool reads_at_next_use;     // else the timer reads it
};

void PrintTo(const UnreadMarkCase& c, std::ostream* out) {
    *out << c.name;
}

const UnreadMarkCase UNREAD_MARK_CASES[] = {
    {"read_by_the_timer", false, false},
    {"read_at_the_next_mark", false, true},
    {"the_run_opened_the_ended_skin_itself", true, false},
};

class UnreadSkinMark : public SkinStartMark, public ::testing::WithParamInterface<UnreadMarkCase> {};

TEST_P(UnreadSkinMark, takes_the_runs_marks_over_the_kept_record_once_it_reads) {
    const UnreadMarkCase& c = GetParam();
    left_by_last_run("Crash.wsz", "start", {"Held.wsz", "Chosen.wsz"});
    ASSERT_TRUE(framework::storage::flush_storage());
    const nlohmann::json kept = on_disk();
    framework::storage::install_storage(nullptr);  // the next start's store
    persist::reset_for_tests();

    tolvex::testing::FailingCalls calls;
    calls.fail_named(framework::core::sys::Call::Open, std::string(framework::storage::FILE_NAME), EMFILE, 1000);
    EXPECT_EQ(take_ended_skin(), std::nullopt) << "the start could not read the mark";
    ASSERT_TRUE(calls.has_failed());
    EXPECT_FALSE(is_held_back("Held.wsz"));
    release_held_back("Chosen.wsz");
    if (c.marks_the_ended_skin)
        end_skin_run(mark_skin_run("Crash.wsz"));
    std::uint64_t mark = mark_skin_run("Deck.wal");
    EXPECT_EQ(on_disk(), kept) << "nothing kept is written over while it cannot be read";

    calls.stop_failing();
    if (c.reads_at_next_use)
        mark = mark_skin_run("Next.wal");
    else
        m_clock.advance(persist::LONGEST_READ_AGAIN);
    const std::string opening = c.reads_at_next_use ? "Next.wal" : "Deck.wal";
    const nlohmann::json held =
        c.marks_the_ended_skin ? nlohmann::json{"Held.wsz"} : nlohmann::json{"Held.wsz", "Crash.wsz"};
    EXPECT_EQ(on_disk(), (nlohmann::json{{"opening", opening}, {"stage", "start"}, {"held_back", held}}))
        << on_disk().dump();
    EXPECT_EQ(is_held_back("Crash.wsz"), !c.marks_the_ended_skin);
    EXPECT_FALSE(is_held_back("Chosen.wsz"));
    if (c.marks_the_ended_skin)
        EXPECT_TRUE(errors().empty());
    else
        EXPECT_EQ(errors(),
                  (std::vector<testing::SeenToast>{{kit::ToastKind::Error,
                                                    "Tolvex closed while opening the skin Crash last time, so it "
                                                    "was not opened again. Choose the skin on the Skins page to "
                                                    "try it again."}}));
    end_skin_run(mark);
    m_clock.run_until_idle();
    EXPECT_EQ(on_disk(), (nlohmann::json{{"held_back", held}})) << on_disk().dump();
}

INSTANTIATE_TEST_SUITE_P(SkinStartMark, UnreadSkinMark, ::testing::ValuesIn(UNREAD_MARK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::skins
