/*
 * Cuts names to one path component, picks the folder entries to list and orders them, all without
 * touching the disk.
 */
#include "blobs/blob_names.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace tolvex::blobs {

std::optional<std::string> blob_file_name(std::string_view name) {
    // Separators at the end name no further component: "a/b/" is "b".
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.remove_suffix(1);
    const std::size_t separator = name.find_last_of("/\\");
    const std::string_view last = separator == std::string_view::npos ? name : name.substr(separator + 1);
    // Refusing "." and ".." keeps the result an entry inside a folder, not the folder itself or
    // its parent.
    if (last.empty() || last == "." || last == "..")
        return std::nullopt;
    // A drive alone ("C:") names no file either.
    if (last.size() == 2 && last[1] == ':' &&
        ((last[0] >= 'A' && last[0] <= 'Z') || (last[0] >= 'a' && last[0] <= 'z')) &&
        separator == std::string_view::npos)
        return std::nullopt;
    // "skins\a/b.png/" arrives here as "b.png". "C:\" has lost its separator and was refused as a
    // drive, while "x/C:" gives "C:".
    return std::string(last);
}

bool is_listed_name(std::string_view name) {
    if (name.empty() || name.front() == '.')
        return false;
    // decode() is lazy: the conversion to QString does the work, so it has to run before
    // hasError() is asked.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(QByteArrayView(name.data(), qsizetype(name.size()))).operator QString();
    return !decoder.hasError();
}

void sort_blob_names(std::vector<std::string>& names) {
    // Each key is built once, not at every comparison, and the names keep their own case: "B.png",
    // "a.png" becomes "a.png", "B.png".
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(QString::fromUtf8(name.data(), qsizetype(name.size())).toLower().toStdString(),
                           std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
}

}  // namespace tolvex::blobs
