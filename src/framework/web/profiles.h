#pragma once
// Web profiles: one named profile per web source, made once and reused, each with its own user agent,
// cookies, storage and cache kept under the data folder ("WebProfiles/<name>"), so that sources
// never see each other's sign-ins and a sign-in window shares its source's cookies.
//
// Lifetime: the registry keeps every profile it made; each view keeps its profile too, so a profile
// ends only after its last view. close_profiles() drops the registry's references; the program calls
// it after its windows are gone and before the QApplication ends (the registry also does it from the
// application's clean-up, for a program that forgets).
//
// Main thread only, after the QApplication exists.

#include "framework/web/web_error.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class QWebEngineProfile;

namespace framework::web {

// A profile name becomes a folder name: 1 to PROFILE_NAME_CAP characters from a-z, 0-9, ".", "_" and
// "-", starting with a letter or digit.
inline constexpr std::size_t PROFILE_NAME_CAP = 64;
inline constexpr const char* PROFILES_FOLDER = "WebProfiles";

struct ProfileOptions {
    std::string user_agent;  // empty: Qt WebEngine's own
};

// A shared handle of one profile; empty when default-constructed.
class Profile {
public:
    Profile() = default;

    explicit operator bool() const { return m_state != nullptr; }
    const std::string& name() const;
    const std::filesystem::path& folder() const;
    QWebEngineProfile* qt_profile() const;

    struct State;
    explicit Profile(std::shared_ptr<State> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<State> m_state;
};

[[nodiscard]] bool is_valid_profile_name(std::string_view name);

// The folder that holds a profile's cookies, storage and cache.
[[nodiscard]] std::filesystem::path profile_folder(std::string_view name);

// The profile of this name, made on first use; a later call with another non-empty user agent changes
// the profile's user agent for the requests that follow. Before the first profile it applies the
// browser arguments one last time (see browser_arguments.h).
[[nodiscard]] std::expected<Profile, WebError> ensure_profile(std::string_view name,
                                                              const ProfileOptions& options = {});

// Drops the registry's references; each profile is deleted once no view uses it.
void close_profiles();

}  // namespace framework::web
