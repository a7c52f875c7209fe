#include "library/unreadable_files.h"

#include "framework/core/utf8_prefix.h"
#include "framework/i18n/translate.h"
#include "library/local_files.h"

namespace tolvex::library {

namespace i18n = framework::i18n;

std::string shown_file_name(std::string_view path) {
    const std::string_view name = file_name_of(path);
    if (name.size() <= UNREADABLE_NAME_BYTES)
        return std::string(name);
    return std::string(framework::core::utf8_prefix(name, UNREADABLE_NAME_BYTES)) + "\u2026";
}

std::string unreadable_files_text(std::size_t count, const std::vector<std::string>& names) {
    const auto counted = static_cast<std::int64_t>(count);
    if (names.empty())
        return i18n::tr_count("library.unreadable", counted);
    std::string listed;
    for (const std::string& name : names)
        listed += (listed.empty() ? "" : ", ") + name;
    if (count > names.size())
        listed = i18n::tr_count("library.unreadable_more", static_cast<std::int64_t>(count - names.size()),
                                {{"names", listed}});
    return i18n::tr_count("library.unreadable_named", counted, {{"names", listed}});
}

}  // namespace tolvex::library
