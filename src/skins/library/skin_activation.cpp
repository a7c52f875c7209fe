#include "skins/library/skin_activation.h"

#include "blobs/blob_store.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/blocking.h"
#include "kit/toast/toast_host.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/classic/skin_names.h"
#include "skins/library/skin_preview.h"
#include "skins/library/skin_start_mark.h"
#include "skins/library/skins_store.h"
#include "skins/wsz/read_wsz.h"
#include "skins/wsz/skin_archive.h"

#include <set>

namespace tolvex::skins {

namespace {

namespace tasks = framework::tasks;

// Tells the work's end however the job ends.
struct WorkEnd {
    SkinWorkRef work;
    ~WorkEnd() { work->end(); }
};

PreviewMaker& preview_maker() {
    static PreviewMaker maker;  // engine thread; copied into each job
    return maker;
}

// Classic or modern, whichever the kind says; the error as activation returns it.
using Decoded = std::expected<std::variant<ClassicSkinData, LoadedSkinRef>, SkinError>;

Decoded decode(const std::string& bytes, SkinKind kind) {
    if (kind == SkinKind::Modern) {
        auto loaded = load_wal_skin(bytes);
        if (!loaded)
            return std::unexpected(std::move(loaded.error()));
        return std::move(*loaded);
    }
    auto data = read_wsz(bytes);
    if (!data)
        return std::unexpected(SkinError{SkinErrorKind::NotASkin, data.error().text()});
    return std::move(*data);
}

// `mark` gets the number of the skin's start mark, written once its bytes are read.
tasks::Task<std::expected<void, SkinError>> open_and_publish(std::string name, std::uint64_t& mark) {
    auto bytes = co_await blobs::read_blob(blobs::SKINS_COLLECTION, name, SKIN_ARCHIVE_LIMITS.max_archive_bytes);
    if (!bytes)
        co_return std::unexpected(skin_error_of(std::move(bytes.error())));
    mark = co_await mark_skin_stage(name, SkinStage::Start);
    const SkinKind kind = skin_kind_by_extension(name);
    auto job = tasks::spawn_blocking([work = begin_skin_work(mark), bytes = std::move(*bytes), kind] {
        const WorkEnd ending{work};
        return decode(bytes, kind);
    });
    auto decoded = co_await job;
    if (!decoded)
        co_return std::unexpected(SkinError{SkinErrorKind::Unreachable, DECODING_FAILED_MESSAGE});
    if (!*decoded)
        co_return std::unexpected(std::move(decoded->error()));
    const Skins skins = use_skins();
    if (auto* classic = std::get_if<ClassicSkinData>(&**decoded)) {
        set_classic_skin(classic_skin_from_data(name, std::move(*classic)));
        skins.modern.set(std::nullopt);
    } else {
        auto modern = std::make_shared<const ModernSkin>(ModernSkin{name, std::get<LoadedSkinRef>(**decoded)});
        set_modern_skin(std::move(modern));
        skins.classic.set(std::nullopt);
    }
    settings::update_settings([&name](settings::Settings& s) { s.active_skin = name; });
    co_return std::expected<void, SkinError>();
}

// The preview picture of an installed skin, made under the mark of its preview.
tasks::Task<std::optional<framework::ui::Image>> make_preview(std::string file) {
    auto bytes = co_await blobs::read_blob(blobs::SKINS_COLLECTION, file, SKIN_ARCHIVE_LIMITS.max_archive_bytes);
    if (!bytes)
        co_return std::nullopt;
    const SkinKind kind = skin_kind_by_extension(file);
    const std::uint64_t mark = co_await mark_skin_stage(file, SkinStage::Preview);
    auto job =
        tasks::spawn_blocking([work = begin_skin_work(mark), maker = preview_maker(), bytes = std::move(*bytes), kind] {
            const WorkEnd ending{work};
            return maker ? maker(bytes, kind) : load_skin_task(bytes, kind);
        });
    auto picture = co_await job;
    clear_skin_mark(mark);
    if (!picture || !*picture)
        co_return std::nullopt;
    co_return classic_rgba_to_image(**picture);
}

// A link among the skins is told once in the run: the listing meets it at every refresh.
void tell_links(const std::vector<std::string>& links) {
    static const framework::reactive::ThreadSlot<std::set<std::string, std::less<>>> told(
        "the links told are kept from the first listing");
    if (!told.is_set())
        told.set({});
    for (const std::string& link : links) {
        if (has_skin_extension(link) && told.get().insert(link).second)
            kit::toast_error(blobs::link_refusal_text(blobs::SKINS_COLLECTION, link));
    }
}

}  // namespace

void set_preview_maker_for_tests(PreviewMaker maker) {
    preview_maker() = std::move(maker);
}

bool has_skin_extension(std::string_view name) {
    if (name.size() < 4)
        return false;
    const std::string ending = ascii_lower(name.substr(name.size() - 4));
    return ending == ".wsz" || ending == ".zip" || ending == ".wal";
}

tasks::Task<> refresh_skins_list() {
    const Skins skins = use_skins();
    blobs::BlobListing listing = co_await blobs::list_blobs_and_links(blobs::SKINS_COLLECTION);
    tell_links(listing.links);
    std::vector<SkinEntry> entries;
    for (std::string& name : listing.names) {
        if (!has_skin_extension(name))
            continue;
        std::string label = skin_label(name);
        entries.push_back(SkinEntry{std::move(name), std::move(label)});
    }
    skins.installed.set(entries);
    std::vector<std::string> files;
    for (const SkinEntry& entry : entries)
        files.push_back(entry.file);
    keep_held_back_of(files);
    for (const SkinEntry& entry : entries) {
        if (skins.previews.get_untracked().contains(entry.file))
            continue;
        // A skin the program did not survive shows no picture until the user chooses it again.
        std::optional<framework::ui::Image> preview;
        if (!is_held_back(entry.file))
            preview = co_await make_preview(entry.file);
        skins.previews.update([&](SkinPreviews& previews) { previews.insert_or_assign(entry.file, preview); });
    }
}

tasks::Task<std::expected<void, SkinError>> activate_skin(std::string name) {
    const Skins skins = use_skins();
    skins.busy.set(true);
    // Chosen, so no longer held back; marked while it is read and decoded, in case it takes the program down
    // (the skinned player marks its own run of the skin's scripts, taking this mark over when it starts it
    // right away).
    release_held_back(name);
    std::uint64_t mark = 0;
    auto outcome = co_await open_and_publish(name, mark);
    skins.busy.set(false);
    if (outcome)
        framework::log::debug(SKINS_LOG_TARGET, "skin loaded: " + name);
    clear_skin_mark(mark);
    co_return outcome;
}

tasks::Task<> restore_skins_task() {
    settle_skin_mark_at_quit();
    const std::optional<std::string> ended = take_ended_skin();
    co_await refresh_skins_list();
    const auto active =
        settings::use_settings_ctx().with_untracked([](const settings::Settings& s) { return s.active_skin; });
    const bool held = active && is_held_back(*active);
    if (held)
        settings::update_settings([](settings::Settings& s) { s.active_skin.reset(); });
    if (ended)
        kit::toast_error(framework::i18n::tr(held && *active == *ended ? "skins.ended_default" : "skins.ended_held",
                                             {{"name", skin_label(*ended)}}));
    if (!active || held)
        co_return;
    auto outcome = co_await activate_skin(*active);
    if (outcome)
        co_return;
    framework::log::warn(SKINS_LOG_TARGET, "skin " + *active + ": " + outcome.error());
    // One that could not be read this time (a busy system, a folder to be moved aside) is tried again at
    // the next start rather than lost.
    if (outcome.error().kind != SkinErrorKind::Unreachable)
        settings::update_settings([](settings::Settings& s) { s.active_skin.reset(); });
}

}  // namespace tolvex::skins
