/*
 * Holds two JSON texts as constants and turns texts of their kind into typed values, with
 * different strictness. read_app_info is lenient: it passes over a field that is missing or of the
 * wrong type and gives none only when the text does not parse or is no object. The application
 * section is strict: check_application_section returns the first problem as text, and
 * read_application_section logs it and goes on without a mode. The readers work on the text they
 * are given, so a caller has to pass them the constants.
 */
#include "root/embedded_config.h"

#include "framework/i18n/translate.h"
#include "framework/json/parse.h"
#include "framework/log/log.h"

namespace tolvex::root {

namespace json = framework::json;

namespace {

constexpr std::string_view APP_INFO_TEXT =
    R"({"id":"app.tolvex.player","name":"Tolvex","version":"0.2.1","build":3,"development":false})";
constexpr std::string_view APPLICATION_SECTION_TEXT = R"({"quitMode":"explicit"})";

constexpr std::string_view QUIT_MODE_KEY = "quitMode";

// A missing key and a value of another type give the same result: "name": 5 reads as no name, and
// the other fields are still used.
std::optional<std::string> text_field(const json::Value& object, std::string_view key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

std::string_view app_info_text() {
    return APP_INFO_TEXT;
}

std::optional<AppInfo> read_app_info(std::string_view text) {
    // A key given twice keeps its last value, as a plain JSON reader does: the record is looked up by key.
    json::ParseOptions options;
    options.reject_duplicates = false;
    auto value = json::parse(text, options);
    if (!value) {
        framework::log::warn(CONFIG_LOG_TARGET, "appInfo: " + value.error().text + ", ignored");
        return std::nullopt;
    }
    // Valid JSON of another shape, such as [1], gives none without a log line, unlike text that
    // does not parse.
    if (!value->is_object())
        return std::nullopt;
    AppInfo info;
    info.id = text_field(*value, "id");
    info.name = text_field(*value, "name");
    info.version = text_field(*value, "version");
    // Only an integer written without sign, fraction or exponent is a build number: 3.0 is not.
    if (auto build = value->find("build"); build != value->end() && build->is_number_unsigned())
        info.build = build->get<std::uint64_t>();
    if (auto development = value->find("development"); development != value->end() && development->is_boolean())
        info.development = development->get<bool>();
    return info;
}

std::string_view application_section_text() {
    return APPLICATION_SECTION_TEXT;
}

// The two layers keep "wrong" apart from "not set": a bad section is the error, {} is a success
// holding no mode, and a valid quitMode is a success holding one.
std::expected<std::optional<framework::desktop::QuitMode>, std::string> check_application_section(
    std::string_view text) {
    auto value = json::parse_strict(text);
    if (!value)
        return std::unexpected(value.error().text);
    if (!value->is_object())
        return std::unexpected(std::string("expected an object"));
    // Unknown keys are looked for before the mode is read, so {"quitMode":"bad","x":1} is reported
    // for `x`.
    for (const auto& [key, member] : value->items()) {
        if (key != QUIT_MODE_KEY)
            return std::unexpected("unknown key `" + key + "`");
    }
    auto mode = value->find(QUIT_MODE_KEY);
    if (mode == value->end())
        return std::optional<framework::desktop::QuitMode>{};
    // Stays empty for a value that is no string and for a word quit_mode_from_text does not know,
    // so both end in the same message.
    std::optional<framework::desktop::QuitMode> parsed;
    if (mode->is_string())
        parsed = framework::desktop::quit_mode_from_text(mode->get_ref<const std::string&>());
    if (!parsed)
        return std::unexpected(std::string(R"(quitMode: expected "platform", "lastWindowClosed" or "explicit")"));
    return parsed;
}

std::optional<framework::desktop::QuitMode> read_application_section(std::string_view text) {
    auto mode = check_application_section(text);
    if (!mode) {
        framework::log::warn(CONFIG_LOG_TARGET, "kyv.json: application: " + mode.error());
        return std::nullopt;
    }
    // Unwraps only the outer layer. The result is still empty when the key is absent, so a caller
    // can tell that from a rejected section only by the log.
    return *mode;
}

bool install_locales() {
    return framework::i18n::install_locale_tables(locale_tables_text());
}

}  // namespace tolvex::root
