/*
 * Turns a text list of hosts into Chromium resolver rules and puts them into an environment
 * variable of the process. The list is parsed into hosts, each host gives a pair of rules, and the
 * rules are joined with commas, quoted into one switch and merged with the value the variable
 * already holds. Only that last step touches the environment; the other functions work on their
 * arguments alone.
 */
#include "blocker/host_rules.h"

#include "framework/core/unicode_space.h"
#include "framework/core/utf8_repair.h"
#include "framework/log/log.h"

#include <QByteArray>
#include <QtGlobal>

namespace tolvex::blocker {

namespace {

constexpr const char* VARIABLE = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";
constexpr std::string_view RULES_SWITCH = "--host-resolver-rules";

}  // namespace

std::vector<std::string> block_list_hosts(std::string_view list) {
    std::vector<std::string> hosts;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = list.find('\n', at);
        std::string_view line = list.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Moves past the line before any test can skip it, so blank and "#" lines cannot stall the
        // loop; a last line without a line feed moves to the end of the list.
        at = end == std::string_view::npos ? list.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = framework::core::trim_white_space(line);
        if (line.empty() || line.front() == '#')
            continue;
        hosts.emplace_back(line);
    }
    return hosts;
}

std::vector<std::string> build_host_rules(std::string_view list) {
    std::vector<std::string> rules;
    for (const std::string& host : block_list_hosts(list)) {
        rules.push_back("MAP " + host + " ~NOTFOUND");
        // The wildcard covers only names below the host, so the host itself needs the rule before
        // this one.
        rules.push_back("MAP *." + host + " ~NOTFOUND");
    }
    return rules;
}

std::string join_strings(const std::vector<std::string>& texts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined.append(separator);
        joined.append(texts[i]);
    }
    return joined;
}

std::string host_resolver_argument(std::string_view joined_rules) {
    return "--host-resolver-rules=\"" + std::string(joined_rules) + "\"";
}

std::optional<std::string> merged_browser_arguments(const std::optional<std::string>& current,
                                                    std::string_view joined_rules) {
    if (joined_rules.empty())
        return std::nullopt;
    const std::string argument = host_resolver_argument(joined_rules);
    // A value that is blank or not valid UTF-8 is replaced whole, since there is nothing usable to
    // append to.
    if (!current || !framework::core::is_valid_utf8(*current) || framework::core::trim_white_space(*current).empty())
        return argument;
    // Found anywhere in the value, the switch stops the merge. Otherwise the old arguments stay in
    // front: "--mute-audio" becomes "--mute-audio", a space and the new switch.
    if (current->find(RULES_SWITCH) != std::string::npos)
        return std::nullopt;
    return *current + " " + argument;
}

void apply_host_block_list() {
    const std::string joined = join_strings(build_host_rules(host_block_list()), ",");
    std::optional<std::string> current;
    if (qEnvironmentVariableIsSet(VARIABLE))
        current = qgetenv(VARIABLE).toStdString();
    const auto merged = merged_browser_arguments(current, joined);
    if (!merged)
        return;
    if (!qputenv(VARIABLE, QByteArray::fromStdString(*merged)))
        framework::log::warn("kyv_app_tolvex::blocker",
                             "the host block list could not be put into the web views' "
                             "browser arguments");
}

}  // namespace tolvex::blocker
