/*
 * Turns address text into normalised local paths through a row of checks, each ending in its own
 * error. dropped_paths runs them on a capped number of entries and leaves out the failures, so one
 * bad address does not lose the rest of a drop.
 */
#include "framework/desktop/dropped_files.h"

#include "framework/desktop/address_check.h"

#include <QString>
#include <QUrl>

#include <algorithm>

namespace framework::desktop {

std::expected<std::filesystem::path, DesktopError> path_from_file_address(std::string_view address) {
    if (address.size() > MAX_ADDRESS_BYTES)
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the address is too long"});
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    if (!url.isValid())
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "not a valid address"});
    if (url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0)
        return std::unexpected(DesktopError{DesktopErrorKind::Refused, "only file addresses name dropped files"});
    if (!url.host().isEmpty() && url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return std::unexpected(DesktopError{DesktopErrorKind::Refused, "files on another host are not taken"});
    QUrl local_url = url;
    local_url.setHost(QString());  // "localhost" names this machine; Qt would keep it as a path part
    const QString local = local_url.toLocalFile();
    // Checked on the decoded path, because an escape such as %00 becomes a real NUL only there.
    if (local.isEmpty() || local.contains(QChar(u'\0')))
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the address names no local path"});
    std::filesystem::path path(local.toStdString());
    if (!path.is_absolute())
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the address names no absolute path"});
    // Works on the text alone, without reading the disk: /a/./b becomes /a/b, so dropped_paths
    // sees both spellings as one path.
    return path.lexically_normal();
}

std::vector<std::filesystem::path> dropped_paths(const std::vector<std::string>& addresses) {
    std::vector<std::filesystem::path> paths;
    // The cap counts addresses before the checks, so skipped and repeated ones use it up too.
    const std::size_t count = std::min(addresses.size(), MAX_DROPPED_ITEMS);
    for (std::size_t i = 0; i < count; ++i) {
        auto path = path_from_file_address(addresses[i]);
        if (path && std::find(paths.begin(), paths.end(), *path) == paths.end())
            paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace framework::desktop
