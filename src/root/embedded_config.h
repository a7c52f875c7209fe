#pragma once
// The embedded configuration the entry hands to the framework's launcher, apart from the theme: the
// application identifier, the application-info record, the application section with the quit mode, and the
// locale tables. All are compiled in; their readers still check them, so a broken build is logged and the
// program starts without the part it could not read instead of failing.
// Any thread: constant texts and pure readers (which log their warnings).

#include "framework/desktop/app_info.h"
#include "framework/desktop/quit_mode.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::root {

// The program's name wherever it names itself to the system (credential store entries included).
inline constexpr std::string_view APPLICATION_ID = "app.tolvex.player";

// Target of the launcher's warnings about the embedded configuration.
inline constexpr std::string_view CONFIG_LOG_TARGET = "framework::launcher";

// The program's description of itself, as the framework keeps it. Each field is read on its own: one
// that is missing or of another type is absent and leaves the others alone; `build` is absent unless a
// non-negative integer without fraction or exponent.
using AppInfo = framework::desktop::AppInfo;

// {"id":"app.tolvex.player","name":"Tolvex","version":"0.2.1","build":3,"development":false}
[[nodiscard]] std::string_view app_info_text();
// Text that is not JSON: the warning "appInfo: <error>, ignored" and nothing. A JSON value that is not an
// object: nothing, silently. Other keys are ignored.
[[nodiscard]] std::optional<AppInfo> read_app_info(std::string_view text);

// {"quitMode":"explicit"}
[[nodiscard]] std::string_view application_section_text();
// The quit mode the section names (none for an empty object), or the error: "expected an object",
// "unknown key `x`" (checked before the value, whatever the order of the keys),
// `quitMode: expected "platform", "lastWindowClosed" or "explicit"`, or the JSON reader's message with
// " at line L column C". A text: the section is compiled in, and its one reader logs the fault.
[[nodiscard]] std::expected<std::optional<framework::desktop::QuitMode>, std::string> check_application_section(
    std::string_view text);
// The same, logging an error as the warning "kyv.json: application: <error>" and giving no quit mode.
[[nodiscard]] std::optional<framework::desktop::QuitMode> read_application_section(std::string_view text);

// The locale tables: one object keyed "en", "es", "pt-BR", "zh", each a flat object of key to text.
[[nodiscard]] std::string_view locale_tables_text();
// Hands the tables to the localisation; tables that cannot be read are its warning "locales: <error>".
bool install_locales();

}  // namespace tolvex::root
