#include "framework/web/profiles.h"

#include "framework/core/data_folder.h"
#include "framework/core/private_folder.h"
#include "framework/log/log.h"
#include "framework/web/browser_arguments.h"
#include "framework/web/main_thread.h"
#include "framework/web/request_blocker.h"
#include "framework/web/sealed_cookies.h"
#include "framework/web/web_log.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <map>
#include <unistd.h>

namespace framework::web {

struct Profile::State {
    std::string name;
    std::filesystem::path folder;
    // Declared before the profile so that it outlives it: the profile only points at it.
    std::shared_ptr<RequestBlocker> blocker;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<SealedCookies> cookies;  // none: Chromium's own cookie file

    ~State() {
        cookies.reset();  // writes the last changes while the store still exists
        profile.reset();
    }
};

namespace {

struct Registry {
    std::map<std::string, Profile, std::less<>> profiles;
    std::shared_ptr<RequestBlocker> blocker;
    bool has_clean_up = false;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Settings every profile shares: media plays without a click in a hidden view, and pages get none of
// the powers a music source does not need.
void apply_settings(QWebEngineSettings* settings) {
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // Addresses of schemes the engine does not know (mail, other applications) would reach the
    // desktop's handlers for them.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

// The profile's folder, private like the folder of all profiles (a profile's name must not be visible
// to other users), opened from that folder's handle.
std::expected<core::FolderHandle, WebError> open_profile_folder(std::string_view name) {
    auto profiles = core::private_folder(PROFILES_FOLDER);
    if (!profiles)
        return std::unexpected(WebError{WebErrorKind::Storage, profiles.error()});
    auto folder = core::open_private_folder_at(profiles->fd, profiles->path, name);
    if (!folder)
        return std::unexpected(WebError{WebErrorKind::Storage, folder.error()});
    return std::move(*folder);
}

std::shared_ptr<Profile::State> make_profile(std::string_view name, core::FolderHandle handle,
                                             const ProfileOptions& options) {
    const std::filesystem::path folder = handle.path();
    Registry& shared = registry();
    if (!shared.blocker)
        shared.blocker = std::make_shared<RequestBlocker>();

    auto state = std::make_shared<Profile::State>();
    state->name = std::string(name);
    state->folder = folder;
    state->blocker = shared.blocker;
    state->profile = std::make_unique<QWebEngineProfile>(to_qstring(name));
    QWebEngineProfile* profile = state->profile.get();
    profile->setPersistentStoragePath(QString::fromStdString(folder.string()));
    profile->setCachePath(QString::fromStdString((folder / "Cache").string()));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    if (const auto& key = cookie_sealing_key()) {
        // The cookies live in memory and in the sealed file; Chromium's own file would hold them in the clear.
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        for (const char* plain : {"Cookies", "Cookies-journal"})
            if (::unlinkat(handle.fd(), plain, 0) == 0)
                log::info(WEB_LOG_TARGET, "web cookies: " + state->name +
                                              ": the unencrypted cookie file is removed; its sign-ins are asked again");
        state->cookies = std::make_unique<SealedCookies>(profile->cookieStore(), std::move(handle), *key);
        state->cookies->restore();
    } else if (cookies_without_key() == WithoutKey::InMemoryOnly) {
        // Neither file is touched: the sealed one opens again in a run that reads the key.
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        log::info(WEB_LOG_TARGET, "web cookies: " + state->name + ": kept in memory only in this run");
    } else {
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    }
    if (!options.user_agent.empty())
        profile->setHttpUserAgent(to_qstring(options.user_agent));
    profile->setUrlRequestInterceptor(state->blocker.get());
    apply_settings(profile->settings());
    return state;
}

}  // namespace

const std::string& Profile::name() const {
    return m_state->name;
}
const std::filesystem::path& Profile::folder() const {
    return m_state->folder;
}
QWebEngineProfile* Profile::qt_profile() const {
    return m_state ? m_state->profile.get() : nullptr;
}

bool is_valid_profile_name(std::string_view name) {
    if (name.empty() || name.size() > PROFILE_NAME_CAP)
        return false;
    const auto is_alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (!is_alnum(name.front()))
        return false;
    for (char c : name)
        if (!is_alnum(c) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

std::filesystem::path profile_folder(std::string_view name) {
    return core::data_folder() / PROFILES_FOLDER / std::string(name);
}

std::expected<Profile, WebError> ensure_profile(std::string_view name, const ProfileOptions& options) {
    require_main_thread();
    if (!is_valid_profile_name(name))
        return std::unexpected(WebError{WebErrorKind::InvalidArgument, "invalid profile name: " + std::string(name)});
    Registry& shared = registry();
    if (auto found = shared.profiles.find(name); found != shared.profiles.end()) {
        QWebEngineProfile* profile = found->second.qt_profile();
        if (!options.user_agent.empty() && profile->httpUserAgent() != to_qstring(options.user_agent))
            profile->setHttpUserAgent(to_qstring(options.user_agent));
        return found->second;
    }

    auto folder = open_profile_folder(name);
    if (!folder)
        return std::unexpected(folder.error());

    // Qt WebEngine reads its Chromium flags when the first profile starts it.
    apply_browser_arguments();
    mark_web_engine_started(close_profiles);
    Profile profile(make_profile(name, std::move(*folder), options));
    shared.profiles.emplace(std::string(name), profile);
    if (!shared.has_clean_up) {
        // Qt runs clean-up routines last added first, so this one runs before Qt WebEngine's own,
        // which the first profile has just registered.
        qAddPostRoutine(close_profiles);
        shared.has_clean_up = true;
    }
    log::debug(WEB_LOG_TARGET, "web views: profile " + std::string(name) + " in " + profile.folder().string());
    return profile;
}

void close_profiles() {
    Registry& shared = registry();
    shared.profiles.clear();
    shared.blocker.reset();
}

}  // namespace framework::web
