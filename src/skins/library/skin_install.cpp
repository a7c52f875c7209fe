#include "skins/library/skin_install.h"

#include "blobs/blob_names.h"
#include "blobs/blob_store.h"
#include "framework/archive/zip_reader.h"
#include "framework/core/utf8_repair.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/dropped_files.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/storage/atomic_file.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/future.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "settings/settings_writers.h"
#include "skins/classic/skin_names.h"
#include "skins/library/skin_activation.h"
#include "skins/wsz/read_wsz.h"
#include "skins/wsz/skin_archive.h"
#include "wal/archive/skin_loader.h"

#include <algorithm>

namespace tolvex::skins {

namespace {

namespace tasks = framework::tasks;

// The last component ("/" and "\" separate; a drive prefix is none), when it is valid UTF-8.
std::optional<std::string> last_component(std::string_view name) {
    auto last = blobs::blob_file_name(name);
    if (!last || !framework::core::is_valid_utf8(*last))
        return std::nullopt;
    return last;
}

bool equals_ascii_lower(std::string_view text, std::string_view lower) {
    return ascii_lower(text) == lower;
}

// Why a file is no skin, as the user is told; what the reader said goes to the log.
enum class Refusal : std::uint8_t {
    NotAnArchive,  // not a zip archive at all
    NoSkin,        // an archive, but of no skin of either kind
    TooLarge,      // larger than the skin size cap
    TooMuch,       // an archive or skin cap passed inside (entries, inflated bytes, its XML, main.bmp)
    Unchecked,     // the check itself did not run
};

Refusal refusal_of(framework::archive::ArchiveErrorKind kind) {
    switch (kind) {
        case framework::archive::ArchiveErrorKind::TooLarge:
            return Refusal::TooLarge;
        case framework::archive::ArchiveErrorKind::TooManyEntries:
            return Refusal::TooMuch;
        case framework::archive::ArchiveErrorKind::NotAnArchive:
        case framework::archive::ArchiveErrorKind::Unreadable:
            break;
    }
    return Refusal::NotAnArchive;
}

Refusal refusal_of(wal::archive::LoadErrorKind kind) {
    switch (kind) {
        case wal::archive::LoadErrorKind::NotAnArchive:
            return Refusal::NotAnArchive;
        case wal::archive::LoadErrorKind::NoSkinXml:
            return Refusal::NoSkin;
        case wal::archive::LoadErrorKind::OverArchiveCap:
        case wal::archive::LoadErrorKind::OverXmlCap:
            break;
    }
    return Refusal::TooMuch;
}

std::string reason_text(Refusal refusal) {
    switch (refusal) {
        case Refusal::NotAnArchive:
            return framework::i18n::tr("skins.reason_not_archive");
        case Refusal::NoSkin:
            return framework::i18n::tr("skins.reason_no_skin");
        case Refusal::TooLarge:
            return framework::i18n::tr(
                "skins.reason_too_large",
                {{"total", framework::archive::byte_count_text(SKIN_ARCHIVE_LIMITS.max_archive_bytes)}});
        case Refusal::TooMuch:
            return framework::i18n::tr("skins.reason_too_much");
        case Refusal::Unchecked:
            break;
    }
    return framework::i18n::tr("skins.reason_unchecked");
}

// The name the user knows the file by: its whole last component, extension and all.
std::string whole_name(std::string_view name) {
    return last_component(name).value_or(std::string(name));
}

// Whether a file is modern, and why it is no skin (none when it is a skin of its kind).
struct Checked {
    SkinKind kind = SkinKind::Classic;
    std::optional<Refusal> refusal;
    std::string detail;  // the reader's own words
};

Checked check_skin(const std::string& bytes, std::string_view lower_name) {
    Checked checked;
    if (has_modern_skin_xml(bytes) || lower_name.ends_with(".wal")) {
        checked.kind = SkinKind::Modern;
        if (auto loaded = wal::archive::load_wal_skin(bytes); !loaded) {
            checked.refusal = refusal_of(loaded.error().kind);
            checked.detail = std::move(loaded.error().message);
        }
        return checked;
    }
    auto data = read_wsz(bytes);
    if (data)
        return checked;
    checked.detail = data.error().is_modern_skin() ? std::string("modern skin") : data.error().text();
    // The archive's own fault first (its table is read again, without inflating anything), then what the
    // reader found missing in it.
    if (auto reader = framework::archive::ZipReader::open_bytes(bytes, SKIN_ARCHIVE_LIMITS); !reader)
        checked.refusal = refusal_of(reader.error().kind);
    else
        checked.refusal = checked.detail == MAIN_BITMAP_TOO_LARGE ? Refusal::TooMuch : Refusal::NoSkin;
    return checked;
}

// Why one file was not installed; a refusal is a file found to be no skin (or not checked), told with
// the other refusals of its batch.
struct Failed {
    SkinError error;
    bool is_refusal = false;
};

// A file that is no skin: the log keeps the reader's words, the error the user's.
std::unexpected<Failed> refused(std::string_view name, Refusal refusal, const std::string& detail) {
    const std::string shown = whole_name(name);
    framework::log::warn(SKINS_LOG_TARGET, "not installed: " + shown + ": " + detail);
    const SkinErrorKind kind = refusal == Refusal::Unchecked ? SkinErrorKind::Unreachable : SkinErrorKind::NotASkin;
    return std::unexpected(Failed{
        SkinError{kind, framework::i18n::tr("skins.invalid", {{"name", shown}, {"reason", reason_text(refusal)}})},
        true});
}

std::unexpected<Failed> failed(SkinError error) {
    return std::unexpected(Failed{std::move(error), false});
}

// The files of one pick or drop: how many were installed, and those that are no skins, told together at
// its end so that a drop of many refusals is one notice, not a pile.
struct Batch {
    std::size_t installed = 0;
    std::vector<std::string> refused_names;
    std::string refused_text;  // the whole error of the one refusal
};

constexpr std::size_t NAMED_REFUSALS = 5;

// "a", "a and b", "a, b and c", in the language's list words; past NAMED_REFUSALS, the first few and how
// many more.
std::string listed_names(const std::vector<std::string>& names) {
    const std::size_t shown = names.size() > NAMED_REFUSALS ? NAMED_REFUSALS - 1 : names.size();
    std::string text;
    if (shown < names.size()) {
        for (std::size_t i = 0; i < shown; ++i)
            text += (i == 0 ? "" : ", ") + names[i];
        return framework::i18n::tr("skins.invalid_more",
                                   {{"names", text}, {"count", std::to_string(names.size() - shown)}});
    }
    text = names.back();
    if (names.size() >= 2)
        text = framework::i18n::tr("common.list_pair", {{"first", names[names.size() - 2]}, {"second", text}});
    for (std::size_t i = names.size() - 2; i-- > 0;)
        text = framework::i18n::tr("common.list_more", {{"first", names[i]}, {"rest", text}});
    return text;
}

void switch_to_skinned_player() {
    settings::update_settings([](settings::Settings& s) { s.player_mode = settings::PlayerMode::Winamp; });
}

}  // namespace

std::string stored_skin_name(std::string_view name, std::span<const SkinEntry> installed) {
    const std::string base = last_component(name).value_or("skin.wsz");
    std::string stem = base;
    std::string extension = "wsz";
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) {
        const std::string_view after = std::string_view(base).substr(dot + 1);
        // Only a skin's own endings are kept, so every stored skin is listed; any other ending stays part
        // of the stem ("My.Skin" is stored as "My.Skin.wsz").
        if (equals_ascii_lower(after, "zip")) {
            stem = base.substr(0, dot);
        } else if (equals_ascii_lower(after, "wsz") || equals_ascii_lower(after, "wal")) {
            stem = base.substr(0, dot);
            extension = std::string(after);
        }
    }
    stem = std::string(skin_display_name(stem));
    // An empty stem would make a hidden file, which is never listed.
    if (stem.empty())
        stem = "skin";
    const auto taken = [&installed](const std::string& candidate) {
        return std::ranges::any_of(installed, [&candidate](const SkinEntry& entry) { return entry.file == candidate; });
    };
    std::string candidate = stem + "." + extension;
    for (std::uint64_t counter = 2; taken(candidate); ++counter)
        candidate = stem + " " + std::to_string(counter) + "." + extension;
    return candidate;
}

namespace {

tasks::Task<std::expected<std::string, Failed>> install_one(IncomingSkin file) {
    if (file.is_too_large)
        co_return refused(file.name, Refusal::TooLarge, "larger than the skin size cap");
    const std::string lower_name = ascii_lower(file.name);
    auto shared_bytes = std::make_shared<const std::string>(std::move(file.bytes));
    auto job = tasks::spawn_blocking([shared_bytes, lower_name] { return check_skin(*shared_bytes, lower_name); });
    auto checked = co_await job;
    // The check itself did not run: nothing is said about the file, and it may be tried again.
    if (!checked)
        co_return refused(file.name, Refusal::Unchecked, "the check did not run: " + checked.error());
    if (checked->refusal)
        co_return refused(file.name, *checked->refusal, checked->detail);
    const std::vector<SkinEntry> installed = use_skins().installed.get_untracked();
    std::string stored;
    if (checked->kind == SkinKind::Modern) {
        const std::string base = last_component(file.name).value_or("skin");
        stored = stored_skin_name(std::string(skin_display_name(base)) + ".wal", installed);
    } else {
        stored = stored_skin_name(file.name, installed);
    }
    auto written = co_await blobs::write_blob(blobs::SKINS_COLLECTION, stored, std::string(*shared_bytes));
    if (!written)
        co_return failed(skin_error_of(std::move(written.error())));
    co_await refresh_skins_list();
    auto activated = co_await activate_skin(stored);
    if (!activated)
        co_return failed(std::move(activated.error()));
    co_return stored;
}

tasks::Task<> install_into(Batch& batch, IncomingSkin file) {
    const std::string name = whole_name(file.name);
    auto outcome = co_await install_one(std::move(file));
    if (outcome) {
        ++batch.installed;
        kit::push_toast(kit::ToastKind::Success,
                        framework::i18n::tr("skins.installed", {{"name", skin_label(*outcome)}}));
        co_return;
    }
    if (!outcome.error().is_refusal) {
        kit::toast_error(std::move(outcome.error().error.message));
        co_return;
    }
    batch.refused_names.push_back(name);
    batch.refused_text = std::move(outcome.error().error.message);
}

// The batch's refusals in one error toast, then the player switch when any file was installed.
void end_batch(const Batch& batch) {
    if (batch.refused_names.size() == 1)
        kit::toast_error(batch.refused_text);
    else if (batch.refused_names.size() > 1)
        kit::toast_error(framework::i18n::tr(
            "skins.invalid_several",
            {{"count", std::to_string(batch.refused_names.size())}, {"names", listed_names(batch.refused_names)}}));
    if (batch.installed > 0)
        switch_to_skinned_player();
}

}  // namespace

tasks::Task<std::expected<std::string, SkinError>> install_skin(IncomingSkin file) {
    auto outcome = co_await install_one(std::move(file));
    if (!outcome)
        co_return std::unexpected(std::move(outcome.error().error));
    co_return std::move(*outcome);
}

tasks::Task<std::size_t> install_skin_batch(std::vector<IncomingSkin> files) {
    Batch batch;
    for (IncomingSkin& file : files)
        co_await install_into(batch, std::move(file));
    end_batch(batch);
    co_return batch.installed;
}

std::optional<IncomingSkin> read_incoming_skin(const std::filesystem::path& path) {
    auto name = last_component(path.string());
    if (!name)
        return std::nullopt;
    auto bytes = framework::storage::read_whole_file(path, SKIN_ARCHIVE_LIMITS.max_archive_bytes);
    if (bytes)
        return IncomingSkin{std::move(*name), std::move(*bytes), false};
    if (bytes.error().kind == framework::core::FileErrorKind::TooLarge)
        return IncomingSkin{std::move(*name), {}, true};
    return std::nullopt;
}

tasks::Task<> pick_skin_files() {
    namespace desktop = framework::desktop;
    if (!desktop::is_core_installed()) {
        kit::toast_error("no file picker is available");
        co_return;
    }
    desktop::PickRequest request;
    request.title = framework::i18n::tr("skins.pick_title");
    request.kind = desktop::PickKind::Files;
    request.is_multiple = true;
    request.filter = desktop::PickFilter{framework::i18n::tr("skins.file_kind"), {"wsz", "zip", "wal"}};
    auto future = tasks::make_future<desktop::PickAnswer>();
    auto promise = future.first;
    auto answer = std::move(future.second);
    auto deliver = [promise](desktop::PickAnswer picked) { promise.set(std::move(picked)); };
    desktop::desktop_services().pick(std::move(request), std::move(deliver));
    auto picked = co_await answer;
    if (!picked) {
        kit::toast_error(std::move(picked.error().message));
        co_return;
    }
    if (picked->status == desktop::PickStatus::Cancelled)
        co_return;
    auto job = tasks::spawn_blocking([paths = std::move(picked->paths)] {
        std::vector<IncomingSkin> files;
        for (const auto& path : paths) {
            if (auto file = read_incoming_skin(path))
                files.push_back(std::move(*file));
        }
        return files;
    });
    auto files = co_await job;
    if (!files || files->empty())
        co_return;
    (void)co_await install_skin_batch(std::move(*files));
}

tasks::Task<> install_skin_files(std::vector<std::filesystem::path> paths) {
    bool held_a_skin = false;
    Batch batch;
    for (const std::filesystem::path& path : paths) {
        if (!has_skin_extension(path.filename().string()))
            continue;
        auto job = tasks::spawn_blocking([path] { return read_incoming_skin(path); });
        auto file = co_await job;
        if (!file || !*file)
            continue;
        held_a_skin = true;
        co_await install_into(batch, std::move(**file));
    }
    end_batch(batch);
    // The window takes every drop: music or pictures dropped on it must not vanish without a word.
    if (!held_a_skin)
        kit::push_toast(kit::ToastKind::Info, framework::i18n::tr("skins.drop_no_skin"));
}

void skin_drop_handler(const std::vector<std::string>& addresses) {
    auto paths = framework::desktop::dropped_paths(addresses);
    auto task = install_skin_files(std::move(paths));
    // A drop arrives from the window, outside any component's scope: the root's scope owns the batch.
    const auto scope = framework::desktop::root_scope();
    (void)tasks::spawn_local(std::move(task), scope ? *scope : framework::reactive::current_owner());
}

}  // namespace tolvex::skins
