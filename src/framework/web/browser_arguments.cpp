/*
 * Builds the Chromium flags variable for Qt WebEngine from its own starting text, the
 * browser-arguments variable and the keep-running switches. Text is split into plain arguments,
 * merged switch by switch on lower-case names, then quoted again and written to the environment. A
 * process-wide state behind a mutex remembers the starting flags, the last merged text and whether
 * the engine runs, so repeated calls are cheap and start from the same base. The merge must come
 * before mark_web_engine_started(); afterwards the environment is left alone, and
 * close_web_engine() calls the function stored by that call.
 */
#include "framework/web/browser_arguments.h"

#include "framework/core/fatal.h"
#include "framework/log/log.h"
#include "framework/web/web_log.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace framework::web {

namespace {

// Switches whose value is a comma-separated list that Chromium reads as a whole: two sources of
// rules must be joined, not one dropped.
constexpr std::string_view LIST_SWITCHES[] = {
    "host-resolver-rules", "enable-features", "disable-features", "enable-blink-features", "disable-blink-features",
};

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether a backslash escapes a double quote (a Windows command line) or is a plain character.
enum class Escapes { Backslash, None };

// The one splitter behind both syntaxes: separators split outside quotes, double quotes group and
// are removed, and with Escapes::Backslash a run of n backslashes before a quote gives n / 2 of them
// and, for odd n, a literal quote; elsewhere backslashes are kept as written.
std::vector<std::string> split_arguments(std::string_view text, bool (*is_separator)(char), Escapes escapes) {
    std::vector<std::string> arguments;
    std::string current;
    // Tells an empty quoted argument from no argument: a bare pair of quotes leaves `current`
    // empty yet must yield one, while two separators in a row must not.
    bool has_argument = false;
    bool is_quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && escapes == Escapes::Backslash) {
            std::size_t count = 0;
            while (i < text.size() && text[i] == '\\') {
                ++count;
                ++i;
            }
            // Three backslashes and a quote give one backslash and a literal quote; two and a
            // quote give one backslash and toggle quoting. The index rests on the quote here, and
            // the loop's own increment steps past it.
            if (i < text.size() && text[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1)
                    current.push_back('"');
                else
                    is_quoted = !is_quoted;
            } else {
                current.append(count, '\\');
                --i;
            }
            has_argument = true;
        } else if (c == '"') {
            is_quoted = !is_quoted;
            has_argument = true;
        } else if (is_separator(c) && !is_quoted) {
            if (has_argument)
                arguments.push_back(std::move(current));
            current.clear();
            has_argument = false;
        } else {
            current.push_back(c);
            has_argument = true;
        }
    }
    if (has_argument)
        arguments.push_back(std::move(current));
    return arguments;
}

struct Switch {
    std::string name;  // lower case, without the leading dashes
    // No value for "--a", an empty one for "--a="; format_switch keeps the difference.
    std::optional<std::string> value;
};

// Accepts one or two leading dashes and splits at the first '=' only, so "-Foo=a=b" gives the name
// "foo" and the value "a=b". "-", "--" and "--=x" have no name and give none.
std::optional<Switch> parse_switch(std::string_view argument) {
    if (!argument.starts_with('-'))
        return std::nullopt;
    std::string_view body = argument.substr(argument.starts_with("--") ? 2 : 1);
    if (body.empty())
        return std::nullopt;
    Switch result;
    const auto equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    if (name.empty())
        return std::nullopt;
    result.name.reserve(name.size());
    for (char c : name)
        result.name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (equals != std::string_view::npos)
        result.value = std::string(body.substr(equals + 1));
    return result;
}

std::string format_switch(const Switch& item) {
    std::string text = "--" + item.name;
    if (item.value)
        text += "=" + *item.value;
    return text;
}

bool is_list_switch(std::string_view name) {
    return std::ranges::find(LIST_SWITCHES, name) != std::end(LIST_SWITCHES);
}

std::string shortened(std::string_view text) {
    constexpr std::size_t LOGGED_ARGUMENT_CAP = 200;
    if (text.size() <= LOGGED_ARGUMENT_CAP)
        return std::string(text);
    return std::string(text.substr(0, LOGGED_ARGUMENT_CAP)) + "...";
}

// What apply_browser_arguments has done so far in this process.
struct ApplyState {
    std::mutex mutex;
    // Each merge starts from this, not from the variable, which after the first merge holds the
    // previous result; otherwise list values would be joined twice.
    std::optional<std::string> base_flags;         // the Chromium flags before the first merge
    // Unset until the first merge, so that even an empty or missing variable is merged once and
    // the keep-running switches get in.
    std::optional<std::string> applied_arguments;  // the browser-arguments text last merged
    bool is_engine_started = false;
    WebEngineClose close = nullptr;  // set when the first profile started the engine
};

ApplyState& apply_state() {
    static ApplyState state;
    return state;
}

std::optional<std::string> read_variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

}  // namespace

std::vector<std::string> split_browser_arguments(std::string_view text) {
    return split_arguments(text, is_space, Escapes::Backslash);
}

std::vector<std::string> split_chromium_flags(std::string_view text) {
    return split_arguments(
        text, [](char c) { return c == ' '; }, Escapes::None);
}

std::optional<std::string> quote_chromium_flag(std::string_view argument) {
    if (argument.find('"') != std::string_view::npos)
        return std::nullopt;
    // An empty argument would vanish between separators, so it is written as a pair of quotes;
    // white space other than a space does not separate here and needs no quoting.
    if (!argument.empty() && argument.find(' ') == std::string_view::npos)
        return std::string(argument);
    return "\"" + std::string(argument) + "\"";
}

MergedFlags merge_chromium_flags(std::string_view existing, const std::vector<std::string>& added) {
    MergedFlags result;
    std::vector<std::string> arguments = split_chromium_flags(existing);
    for (const std::string& argument : added) {
        const auto item = parse_switch(argument);
        if (!item || argument.find('"') != std::string::npos) {
            result.ignored.push_back(argument);
            continue;
        }
        // Searches the growing list, so a switch given twice in `added` meets its own first copy:
        // the first plain value stays, and list values are joined.
        auto present = std::ranges::find_if(arguments, [&](const std::string& text) {
            const auto other = parse_switch(text);
            return other && other->name == item->name;
        });
        if (present == arguments.end()) {
            arguments.push_back(format_switch(*item));
            continue;
        }
        auto merged = *parse_switch(*present);
        if (!is_list_switch(item->name))
            continue;  // the present value wins
        if (!item->value || item->value->empty())
            continue;
        // Present "--enable-features=A" and added "--enable-features=B" become
        // "--enable-features=A,B"; an absent or empty present value is replaced, which avoids a
        // leading comma.
        merged.value = merged.value && !merged.value->empty() ? *merged.value + "," + *item->value : *item->value;
        *present = format_switch(merged);
    }
    for (const std::string& argument : arguments) {
        const auto quoted = quote_chromium_flag(argument);
        if (!quoted) {
            result.ignored.push_back(argument);
            continue;
        }
        if (!result.flags.empty())
            result.flags.push_back(' ');
        result.flags += *quoted;
    }
    return result;
}

void prepare_web_engine() {
    if (QCoreApplication::instance())
        core::fatal("framework::web::prepare_web_engine runs before the QApplication is created");
    apply_browser_arguments();
}

void apply_browser_arguments() {
    ApplyState& state = apply_state();
    std::lock_guard lock(state.mutex);
    const std::string arguments = read_variable(BROWSER_ARGUMENTS_VARIABLE).value_or("");
    if (state.applied_arguments == arguments)
        return;
    if (state.is_engine_started) {
        log::warn(WEB_LOG_TARGET,
                  "web views: browser arguments changed after the first web view; they apply at the next start");
        // Remembered although not applied, so the warning comes once per changed value, not at
        // every call.
        state.applied_arguments = arguments;
        return;
    }
    if (!state.base_flags)
        state.base_flags = read_variable(CHROMIUM_FLAGS_VARIABLE).value_or("");

    std::vector<std::string> added = split_browser_arguments(arguments);
    // Appended last, so a switch of the same name from either variable is already present and
    // keeps its form.
    for (std::string_view keep_running : KEEP_RUNNING_SWITCHES)
        added.emplace_back(keep_running);
    const MergedFlags merged = merge_chromium_flags(*state.base_flags, added);
    for (const std::string& ignored : merged.ignored)
        log::warn(WEB_LOG_TARGET, "web views: browser argument ignored: " + shortened(ignored));
    ::setenv(CHROMIUM_FLAGS_VARIABLE, merged.flags.c_str(), 1);
    state.applied_arguments = arguments;
}

void mark_web_engine_started(WebEngineClose close) {
    ApplyState& state = apply_state();
    std::lock_guard lock(state.mutex);
    state.is_engine_started = true;
    state.close = close;
}

void close_web_engine() {
    WebEngineClose close = nullptr;
    {
        ApplyState& state = apply_state();
        std::lock_guard lock(state.mutex);
        // Only the pointer is read under the lock; the call follows after its release, since the
        // mutex is not recursive and a close function that came back into this state would
        // deadlock.
        close = state.close;
    }
    if (close)
        close();
}

}  // namespace framework::web
