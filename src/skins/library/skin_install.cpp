#include "skins/library/skin_install.h"

#include "blobs/blob_names.h"
#include "blobs/blob_store.h"
#include "framework/archive/zip_reader.h"
#include "framework/core/utf8_repair.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/dropped_files.h"
#include "framework/i18n/translate.h"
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

std::string too_large_reason() {
    return "the file is larger than " + framework::archive::byte_count_text(SKIN_ARCHIVE_LIMITS.max_archive_bytes);
}

std::string invalid_text(std::string_view name, const std::string& reason) {
    return framework::i18n::tr("skins.invalid", {{"name", skin_label(name)}, {"reason", reason}});
}

std::unexpected<SkinError> invalid(std::string_view name, const std::string& reason) {
    return std::unexpected(SkinError{SkinErrorKind::NotASkin, invalid_text(name, reason)});
}

// Whether a file is modern, and the error that makes it invalid (none when it is a skin of its kind).
struct Checked {
    SkinKind kind = SkinKind::Classic;
    std::optional<std::string> invalid_reason;
};

Checked check_skin(const std::string& bytes, std::string_view lower_name) {
    Checked checked;
    if (has_modern_skin_xml(bytes) || lower_name.ends_with(".wal")) {
        checked.kind = SkinKind::Modern;
        if (auto loaded = load_wal_skin(bytes); !loaded)
            checked.invalid_reason = std::move(loaded.error().message);
        return checked;
    }
    auto data = read_wsz(bytes);
    if (!data)
        checked.invalid_reason = data.error().is_modern_skin() ? std::string("modern skin") : data.error().text();
    return checked;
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

tasks::Task<std::expected<std::string, SkinError>> install_skin(IncomingSkin file) {
    if (file.is_too_large)
        co_return invalid(file.name, too_large_reason());
    const std::string lower_name = ascii_lower(file.name);
    auto shared_bytes = std::make_shared<const std::string>(std::move(file.bytes));
    auto job = tasks::spawn_blocking([shared_bytes, lower_name] { return check_skin(*shared_bytes, lower_name); });
    auto checked = co_await job;
    // The check itself did not run: the same words, but nothing is said about the file.
    if (!checked)
        co_return std::unexpected(SkinError{SkinErrorKind::Unreachable, invalid_text(file.name, std::string())});
    if (checked->invalid_reason)
        co_return invalid(file.name, *checked->invalid_reason);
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
        co_return std::unexpected(skin_error_of(std::move(written.error())));
    co_await refresh_skins_list();
    auto activated = co_await activate_skin(stored);
    if (!activated)
        co_return std::unexpected(std::move(activated.error()));
    co_return stored;
}

tasks::Task<std::size_t> install_skin_batch(std::vector<IncomingSkin> files) {
    std::size_t installed = 0;
    for (IncomingSkin& file : files) {
        auto outcome = co_await install_skin(std::move(file));
        if (outcome) {
            ++installed;
            kit::push_toast(kit::ToastKind::Success,
                            framework::i18n::tr("skins.installed", {{"name", skin_label(*outcome)}}));
        } else {
            kit::toast_error(outcome.error());
        }
    }
    if (installed > 0)
        switch_to_skinned_player();
    co_return installed;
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
    for (const std::filesystem::path& path : paths) {
        if (!has_skin_extension(path.filename().string()))
            continue;
        auto job = tasks::spawn_blocking([path] { return read_incoming_skin(path); });
        auto file = co_await job;
        if (!file || !*file)
            continue;
        held_a_skin = true;
        std::vector<IncomingSkin> one;
        one.push_back(std::move(**file));
        (void)co_await install_skin_batch(std::move(one));
    }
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
