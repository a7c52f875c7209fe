#include "skins/library/skin_start_mark.h"

#include "framework/desktop/app_core.h"
#include "framework/json/json.h"
#include "framework/json/record_fields.h"
#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/storage/storage.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/spawn.h"
#include "persist/persist.h"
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

StartRecord load_record() {
    return persist::persist_load<StartRecord>(SKIN_START_KEY).value_or(StartRecord{});
}

void save_record(const StartRecord& record) {
    if (!record.opening && record.held_back.empty())
        persist::persist_remove(SKIN_START_KEY);
    else
        persist::persist_save(SKIN_START_KEY, record);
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
};

// Kept in the runtime's own slot, so each runtime (each test makes its own) starts with none.
MarkState& state() {
    static const framework::reactive::ThreadSlot<MarkState> slot("the skin marks are kept from their first use");
    if (!slot.is_set())
        slot.set(MarkState{});
    return slot.get();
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

// The removal reaches the disk in the background; `done`, when given, is logged once it has.
void write_removal(std::optional<std::string> done) {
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
    write_removal(std::move(done));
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
