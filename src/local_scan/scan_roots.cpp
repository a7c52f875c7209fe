#include "local_scan/scan_roots.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tolvex::local_scan {

std::vector<std::string> scan_roots() {
    if (const char* home = std::getenv(std::string(SCAN_HOME_VARIABLE).c_str()); home && *home)
        return {home};
    constexpr std::array<QStandardPaths::StandardLocation, 4> LOCATIONS{
        QStandardPaths::MusicLocation, QStandardPaths::DownloadLocation, QStandardPaths::DesktopLocation,
        QStandardPaths::DocumentsLocation};
    const QString home = QDir::cleanPath(QDir::homePath());
    std::vector<std::string> roots;
    for (const auto location : LOCATIONS) {
        const QString folder = QDir::cleanPath(QStandardPaths::writableLocation(location));
        if (folder.isEmpty() || folder == home)
            continue;
        auto root = folder.toStdString();
        if (std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(std::move(root));
    }
    return roots;
}

}  // namespace tolvex::local_scan
