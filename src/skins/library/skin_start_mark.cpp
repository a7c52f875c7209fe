#include "skins/library/skin_start_mark.h"

#include "framework/desktop/app_core.h"
#include "framework/i18n/translate.h"
#include "framework/json/json.h"
#include "framework/json/record_fields.h"
#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/storage/storage.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "persist/persist.h"
#include "persist/unread_records.h"
#include "skins/classic/skin_names.h"
#include "skins/library/skins_store.h"

#include <algorithm>

namespace tolvex::skins {

namespace {

namespace json = framework::json;
namespace tasks = framework::tasks;

constexpr const char* START_WORD = "start";
constexpr const char* PREVIEW_WORD = "preview";

// The stored record: the skin being opened, if any, and what for; the skins held back.
struct StartRecord {
    std::optional<std::string> opening;
    std::optional<std::string> stage;
    std::vector<std::string> held_back;
};

template <class Visitor, json::RecordOf<StartRecord> T>
void fields(Visitor& v, T& record) {
    v.optional("opening", record.opening, json::Absent::LeftOut)
        .optional("stage", record.stage, json::Absent::LeftOut)
        .with_default("held_back", record.held_back);
}

[[maybe_unused]] json::Result read_value(const json::Value& value, StartRecord& out) {
    return json::read_record(value, "struct StartRecord", out);
}

[[maybe_unused]] void write_value(json::Writer& writer, const StartRecord& record) {
    json::write_record(writer, record);
}

struct MarkState {
    // The number of the mark stored last, and of the last one given out.
    std::uint64_t current = 0;
    std::uint64_t last = 0;
    // What the current mark covers: blocking work (its end), or the skinned player's run (when it began).
    SkinWorkRef work;
    std::optional<double> run_began_ms;
    // Set once the quit has settled the mark: what still ends after it changes nothing.
    bool is_settled = false;
    // While the kept record waits for a read (the store could not read it): the record as the run has it
    // (its own marks on no held-back skins), the skins the user chose again and those the run marked.
    std::optional<StartRecord> unread;
    std::vector<std::string> released;
    std::vector<std::string> marked;
    // take_ended_skin has read the record: a mark found from then on is this run's own.
    bool is_ended_taken = false;
};

// Kept in the runtime's own slot, so each runtime (each test makes its own) starts with none.
MarkState& state() {
    static const framework::reactive::ThreadSlot<MarkState> slot("the skin marks are kept from their first use");
    if (!slot.is_set())
        slot.set(MarkState{});
    return slot.get();
}

bool read_record_again();

// The record: the kept one, or the run's while the kept one waits for a read. A record the store cannot
// read is handed to the waiting records; each later use first tries to read it again, so a mark reaches
// the disk as soon as the store can read.
StartRecord load_record() {
    MarkState& marks = state();
    if (marks.unread) {
        // A wait that ended without a read (its owner went) is read here.
        if (persist::read_record_now(SKIN_START_KEY) && marks.unread)
            (void)read_record_again();
        if (marks.unread)
            return *marks.unread;
    }
    auto loaded = persist::persist_load<StartRecord>(SKIN_START_KEY);
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable) {
        marks.unread = StartRecord{};
        framework::reactive::with_owner(framework::reactive::root_owner(), [] {
            persist::await_record({std::string(SKIN_START_KEY)}, read_record_again);
        });
        return *marks.unread;
    }
    return loaded ? std::move(*loaded) : StartRecord{};
}

// While the kept record waits, the store refuses the write (so a flush tells that the mark is not on the
// disk) and the run's record is kept here until it reads.
void save_record(const StartRecord& record) {
    MarkState& marks = state();
    if (marks.unread) {
        marks.unread = record;
        if (record.opening && std::ranges::find(marks.marked, *record.opening) == marks.marked.end())
            marks.marked.push_back(*record.opening);
    }
    if (!record.opening && record.held_back.empty())
        persist::persist_remove(SKIN_START_KEY);
    else
        persist::persist_save(SKIN_START_KEY, record);
}

void write_in_background(std::optional<std::string> done);

// The kept record, read once the store can: nothing in it is written over blindly. A mark of the last run
// that take_ended_skin could not read holds its skin back, as at the start (and the user hears so), unless
// this run marked that skin itself, whose own mark then tells its fate; the skins the user chose meanwhile
// are released; the run's current mark, if any, is the record's mark and is written at once.
bool read_record_again() {
    MarkState& marks = state();
    if (!marks.unread)
        return true;
    auto loaded = persist::persist_load<StartRecord>(SKIN_START_KEY);
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
        return false;
    StartRecord kept = loaded ? std::move(*loaded) : StartRecord{};
    const StartRecord run = *std::exchange(marks.unread, std::nullopt);
    if (!marks.is_ended_taken && kept.opening && std::ranges::find(marks.marked, *kept.opening) == marks.marked.end() &&
        std::ranges::find(kept.held_back, *kept.opening) == kept.held_back.end()) {
        framework::log::warn(SKINS_LOG_TARGET,
                             "skin " + *kept.opening + ": the last run ended while opening it, so it is held back");
        kit::toast_error(framework::i18n::tr("skins.ended_held", {{"name", skin_label(*kept.opening)}}));
        kept.held_back.push_back(*kept.opening);
    }
    marks.is_ended_taken = true;
    for (const std::string& file : std::exchange(marks.released, {}))
        std::erase(kept.held_back, file);
    marks.marked.clear();
    kept.opening = run.opening;
    kept.stage = run.stage;
    save_record(kept);
    write_in_background(std::nullopt);
    return true;
}

void forget_mark() {
    StartRecord record = load_record();
    if (!record.opening)
        return;
    record.opening.reset();
    record.stage.reset();
    save_record(record);
}

std::uint64_t take_number() {
    MarkState& marks = state();
    const std::uint64_t mark = ++marks.last;
    marks.current = mark;
    marks.work.reset();
    marks.run_began_ms.reset();
    return mark;
}

double now_ms() {
    return framework::tasks::clock().framework_ms();
}

// The last change reaches the disk in the background; `done`, when given, is logged once it has.
void write_in_background(std::optional<std::string> done) {
    const framework::reactive::Owner root = framework::reactive::root_owner();
    if (!root.is_alive())
        return;
    (void)tasks::spawn_local(
        [done = std::move(done)]() -> tasks::Task<> {
            auto job = tasks::spawn_blocking(
                [] { return framework::storage::flush_storage(framework::storage::FLUSH_BOUND); });
            const auto flushed = co_await job;
            if (done && flushed && *flushed)
                framework::log::debug(SKINS_LOG_TARGET, *done);
        },
        root);
}

// Removes the current mark: `done` is said once the disk has it.
void clear_current(std::optional<std::string> done) {
    MarkState& marks = state();
    marks.current = 0;
    marks.work.reset();
    marks.run_began_ms.reset();
    forget_mark();
    write_in_background(std::move(done));
}

}  // namespace

void SkinWork::end() {
    {
        std::lock_guard lock(m_mutex);
        m_is_ended = true;
    }
    m_ended.notify_all();
}

bool SkinWork::wait_for_end(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, wait, [this] { return m_is_ended; });
}

tasks::Task<std::uint64_t> mark_skin_stage(std::string file, SkinStage stage) {
    // The quit has settled the mark: the program is ending, and what starts now is no work of its run.
    if (state().is_settled)
        co_return 0;
    StartRecord record = load_record();
    record.opening = file;
    record.stage = stage == SkinStage::Preview ? PREVIEW_WORD : START_WORD;
    save_record(record);
    const std::uint64_t mark = take_number();
    auto job = tasks::spawn_blocking([] { return framework::storage::flush_storage(framework::storage::FLUSH_BOUND); });
    const auto flushed = co_await job;
    if (!flushed || !*flushed)
        framework::log::warn(SKINS_LOG_TARGET, "skin " + file + ": its mark did not reach the disk");
    framework::log::debug(SKINS_LOG_TARGET, "opening skin " + file + " (" + *record.stage + ")");
    co_return mark;
}

void clear_skin_mark(std::uint64_t mark) {
    if (mark == 0 || mark != state().current || state().is_settled)
        return;
    clear_current(std::nullopt);
}

SkinWorkRef begin_skin_work(std::uint64_t mark) {
    auto work = std::make_shared<SkinWork>();
    if (mark != 0 && mark == state().current)
        state().work = work;
    return work;
}

std::uint64_t mark_skin_run(const std::string& file) {
    if (state().is_settled)
        return 0;
    const StartRecord record = load_record();
    const bool is_taken_over = state().current != 0 && record.opening == file;
    if (!is_taken_over) {
        StartRecord marked = record;
        marked.opening = file;
        marked.stage = START_WORD;
        save_record(marked);
        // The skin's scripts run right after this returns: the mark must be on the disk first.
        if (!framework::storage::flush_storage(framework::storage::FLUSH_BOUND))
            framework::log::warn(SKINS_LOG_TARGET, "skin " + file + ": its mark did not reach the disk");
    }
    const std::uint64_t mark = take_number();
    state().run_began_ms = now_ms();
    framework::log::debug(SKINS_LOG_TARGET, "starting skin " + file);
    return mark;
}

void end_skin_run(std::uint64_t mark) {
    if (mark == 0 || mark != state().current || state().is_settled)
        return;
    const std::string file = load_record().opening.value_or(std::string());
    clear_current("skin " + file + " ran its first ticks");
}

void settle_skin_mark_at_quit(std::chrono::milliseconds wait) {
    state().is_settled = false;
    if (!framework::desktop::is_core_installed())
        return;
    const auto hook = framework::desktop::application_life().add_quit_hook("skin start mark", [wait] {
        MarkState& marks = state();
        if (marks.is_settled)
            return;
        marks.is_settled = true;
        if (marks.current == 0)
            return;
        const std::string file = load_record().opening.value_or(std::string());
        // Blocking work is the skin's own until it ends: the quit waits for it a while.
        if (marks.work && !marks.work->wait_for_end(wait)) {
            framework::log::warn(SKINS_LOG_TARGET, "skin " + file +
                                                       ": still at work when the program quit, so it is "
                                                       "held back at the next start");
            return;
        }
        // A run within its first ticks is cut short by the quit, unless they are overdue.
        const double overdue_ms = double(std::chrono::milliseconds(SKIN_FIRST_TICKS_TIME).count());
        if (marks.run_began_ms && now_ms() - *marks.run_began_ms > overdue_ms) {
            framework::log::warn(SKINS_LOG_TARGET, "skin " + file +
                                                       ": its first ticks had not ended when the program "
                                                       "quit, so it is held back at the next start");
            return;
        }
        marks.current = 0;
        marks.work.reset();
        marks.run_began_ms.reset();
        forget_mark();
    });
    framework::reactive::on_cleanup([hook] {
        if (framework::desktop::is_core_installed())
            framework::desktop::application_life().remove_quit_hook(hook);
    });
}

std::optional<std::string> take_ended_skin() {
    StartRecord record = load_record();
    // A record the store cannot read yet is taken once it reads.
    if (state().unread)
        return std::nullopt;
    state().is_ended_taken = true;
    if (!record.opening)
        return std::nullopt;
    std::string ended = *record.opening;
    if (std::ranges::find(record.held_back, ended) == record.held_back.end())
        record.held_back.push_back(ended);
    record.opening.reset();
    record.stage.reset();
    save_record(record);
    return ended;
}

bool is_held_back(std::string_view file) {
    const StartRecord record = load_record();
    return std::ranges::find(record.held_back, file) != record.held_back.end();
}

void release_held_back(std::string_view file) {
    StartRecord record = load_record();
    if (state().unread) {
        state().released.emplace_back(file);
        return;
    }
    if (std::erase(record.held_back, file) > 0)
        save_record(record);
}

void keep_held_back_of(const std::vector<std::string>& installed) {
    StartRecord record = load_record();
    const auto gone = [&](const std::string& file) { return std::ranges::find(installed, file) == installed.end(); };
    if (std::erase_if(record.held_back, gone) > 0)
        save_record(record);
}

}  // namespace tolvex::skins
