#include "framework/desktop/address_check.h"

#include <QMimeDatabase>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <system_error>

namespace framework::desktop {

namespace {

DesktopError refused(std::string message) {
    return DesktopError{DesktopErrorKind::Refused, std::move(message)};
}
DesktopError invalid(std::string message) {
    return DesktopError{DesktopErrorKind::Invalid, std::move(message)};
}

bool is_media_type(const QMimeType& type) {
    const QString name = type.name();
    return name.startsWith(QStringLiteral("audio/")) || name.startsWith(QStringLiteral("video/")) ||
           name.startsWith(QStringLiteral("image/"));
}

// A plain file is opened only when both its name and its content say it is a picture, a sound or a
// film (content too short or too plain to tell is taken by its name): the desktop picks a handler
// by either, and handlers of other types run their content (Wine for ".exe", Java for ".jar",
// launchers whatever the case of their name).
bool is_media_file(const std::filesystem::path& path) {
    const QMimeDatabase types;
    const QString file = QString::fromStdString(path.string());
    const QMimeType by_name = types.mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    const QMimeType by_content = types.mimeTypeForFile(file, QMimeDatabase::MatchContent);
    return is_media_type(by_name) && (is_media_type(by_content) || by_content.isDefault());
}

std::expected<std::string, DesktopError> check_local_file(const QUrl& url) {
    if (!url.host().isEmpty() && url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return std::unexpected(refused("file addresses on another host are not opened"));
    QUrl local_url = url;
    local_url.setHost(QString());  // "localhost" names this machine; Qt would keep it as a path part
    const QString local = local_url.toLocalFile();
    if (local.isEmpty() || local.contains(QChar(u'\0')))
        return std::unexpected(invalid("the file address names no local path"));
    const std::filesystem::path path = std::filesystem::path(local.toStdString()).lexically_normal();
    if (!path.is_absolute())
        return std::unexpected(invalid("the file address names no local path"));
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return std::unexpected(invalid("no such file or folder"));
    if (std::filesystem::is_regular_file(status)) {
        const auto permissions = status.permissions();
        const bool is_executable =
            (permissions & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                            std::filesystem::perms::others_exec)) != std::filesystem::perms::none;
        if (is_executable || !is_media_file(path))
            return std::unexpected(refused("only folders and picture, sound or video files are opened"));
    } else if (!std::filesystem::is_directory(status)) {
        return std::unexpected(refused("only folders and plain files are opened"));
    }
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

std::expected<std::string, DesktopError> check_open_address(std::string_view address) {
    if (address.size() > MAX_ADDRESS_BYTES)
        return std::unexpected(invalid("the address is too long"));
    const bool has_control = std::any_of(address.begin(), address.end(),
                                         [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
    if (has_control)
        return std::unexpected(invalid("the address holds spaces or control characters"));
    const QString text = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
    // The scheme decides first, so that an address of another kind is refused as such, whatever its form.
    const QString scheme = QUrl(text, QUrl::TolerantMode).scheme().toLower();
    const bool is_web = scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
    if (!scheme.isEmpty() && !is_web && scheme != QStringLiteral("file"))
        return std::unexpected(refused("only http, https and file addresses are opened"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::unexpected(invalid("not a valid address"));
    if (is_web) {
        if (url.host().isEmpty())
            return std::unexpected(invalid("the web address names no host"));
        return url.toString(QUrl::FullyEncoded).toStdString();
    }
    return check_local_file(url);
}

std::expected<std::string, DesktopError> folder_address(const std::filesystem::path& folder) {
    if (!folder.is_absolute())
        return std::unexpected(invalid("the folder path is not absolute"));
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::unexpected(invalid("no such folder"));
    return QUrl::fromLocalFile(QString::fromStdString(folder.lexically_normal().string()))
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

}  // namespace framework::desktop
