#include "skins/library/skin_start_mark.h"

#include "framework/desktop/app_core.h"
#include "framework/json/json.h"
#include "framework/json/record_fields.h"
#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/storage/storage.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/sleep.h"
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

// The number of the mark stored last, and of the last one given out.
std::uint64_t g_current_mark = 0;
std::uint64_t g_last_mark = 0;

void forget_mark() {
    StartRecord record = load_record();
    if (!record.opening)
        return;
    record.opening.reset();
    record.stage.reset();
    save_record(record);
}

}  // namespace

tasks::Task<std::uint64_t> mark_skin_stage(std::string file, SkinStage stage) {
    StartRecord record = load_record();
    record.opening = file;
    record.stage = stage == SkinStage::Preview ? PREVIEW_WORD : START_WORD;
    save_record(record);
    const std::uint64_t mark = ++g_last_mark;
    g_current_mark = mark;
    auto job = tasks::spawn_blocking([] { return framework::storage::flush_storage(framework::storage::FLUSH_BOUND); });
    const auto flushed = co_await job;
    if (!flushed || !*flushed)
        framework::log::warn(SKINS_LOG_TARGET, "skin " + file + ": its mark did not reach the disk");
    framework::log::debug(SKINS_LOG_TARGET, "opening skin " + file + " (" + *record.stage + ")");
    co_return mark;
}

void clear_skin_mark(std::uint64_t mark) {
    if (mark == 0 || mark != g_current_mark)
        return;
    g_current_mark = 0;
    forget_mark();
}

void clear_skin_mark_later(std::uint64_t mark) {
    (void)tasks::spawn_local(
        [mark]() -> tasks::Task<> {
            co_await tasks::sleep(SKIN_SETTLE_TIME);
            clear_skin_mark(mark);
        },
        framework::reactive::root_owner());
}

void clear_skin_mark_on_quit() {
    if (!framework::desktop::is_core_installed())
        return;
    const auto hook = framework::desktop::application_life().add_quit_hook("skin start mark", [] {
        g_current_mark = 0;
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
