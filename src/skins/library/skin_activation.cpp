#include "skins/library/skin_activation.h"

#include "blobs/blob_store.h"
#include "framework/log/log.h"
#include "framework/tasks/blocking.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/classic/skin_names.h"
#include "skins/library/skin_preview.h"
#include "skins/library/skins_store.h"
#include "skins/wsz/read_wsz.h"
#include "skins/wsz/skin_archive.h"

namespace tolvex::skins {

namespace {

namespace tasks = framework::tasks;

// Classic or modern, whichever the kind says; the error text as activation returns it.
using Decoded = std::expected<std::variant<ClassicSkinData, LoadedSkinRef>, std::string>;

Decoded decode(const std::string& bytes, SkinKind kind) {
    if (kind == SkinKind::Modern) {
        auto loaded = load_wal_skin(bytes);
        if (!loaded)
            return std::unexpected(std::move(loaded.error()));
        return std::move(*loaded);
    }
    auto data = read_wsz(bytes);
    if (!data)
        return std::unexpected(data.error().text());
    return std::move(*data);
}

tasks::Task<std::expected<void, std::string>> open_and_publish(std::string name) {
    auto bytes = co_await blobs::read_blob(blobs::SKINS_COLLECTION, name, SKIN_ARCHIVE_LIMITS.max_archive_bytes);
    if (!bytes)
        co_return std::unexpected(std::move(bytes.error()));
    const SkinKind kind = skin_kind_by_extension(name);
    auto job = tasks::spawn_blocking([bytes = std::move(*bytes), kind] { return decode(bytes, kind); });
    auto decoded = co_await job;
    if (!decoded)
        co_return std::unexpected(std::string(DECODING_FAILED_MESSAGE));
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
    co_return std::expected<void, std::string>();
}

}  // namespace

bool has_skin_extension(std::string_view name) {
    if (name.size() < 4)
        return false;
    const std::string ending = ascii_lower(name.substr(name.size() - 4));
    return ending == ".wsz" || ending == ".zip" || ending == ".wal";
}

tasks::Task<> refresh_skins_list() {
    const Skins skins = use_skins();
    std::vector<std::string> names = co_await blobs::list_blobs(blobs::SKINS_COLLECTION);
    std::vector<SkinEntry> entries;
    for (std::string& name : names) {
        if (!has_skin_extension(name))
            continue;
        std::string label = skin_label(name);
        entries.push_back(SkinEntry{std::move(name), std::move(label)});
    }
    skins.installed.set(entries);
    for (const SkinEntry& entry : entries) {
        if (skins.previews.get_untracked().contains(entry.file))
            continue;
        std::optional<framework::ui::Image> preview;
        auto bytes =
            co_await blobs::read_blob(blobs::SKINS_COLLECTION, entry.file, SKIN_ARCHIVE_LIMITS.max_archive_bytes);
        if (bytes) {
            const SkinKind kind = skin_kind_by_extension(entry.file);
            auto job = tasks::spawn_blocking([bytes = std::move(*bytes), kind] { return load_skin_task(bytes, kind); });
            auto picture = co_await job;
            if (picture && *picture)
                preview = classic_rgba_to_image(**picture);
        }
        skins.previews.update([&](SkinPreviews& previews) { previews.insert_or_assign(entry.file, preview); });
    }
}

tasks::Task<std::expected<void, std::string>> activate_skin(std::string name) {
    const Skins skins = use_skins();
    skins.busy.set(true);
    auto outcome = co_await open_and_publish(name);
    skins.busy.set(false);
    if (outcome)
        framework::log::debug(SKINS_LOG_TARGET, "skin loaded: " + name);
    co_return outcome;
}

tasks::Task<> restore_skins_task() {
    co_await refresh_skins_list();
    const auto active =
        settings::use_settings_ctx().with_untracked([](const settings::Settings& s) { return s.active_skin; });
    if (!active)
        co_return;
    auto outcome = co_await activate_skin(*active);
    if (outcome)
        co_return;
    framework::log::warn(SKINS_LOG_TARGET, "skin " + *active + ": " + outcome.error());
    settings::update_settings([](settings::Settings& s) { s.active_skin.reset(); });
}

}  // namespace tolvex::skins
