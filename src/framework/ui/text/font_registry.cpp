#include "framework/ui/text/font_registry.h"

#include "framework/ui/style/computed_style.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

namespace framework::ui {

struct RegisteredFont::Entry {
    std::string bytes;
    std::string family;
    int database_id = -1;

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        if (database_id >= 0)
            QFontDatabase::removeApplicationFont(database_id);
    }
};

namespace {

// Content hash to the live registrations with that hash (equal hashes are told apart by their bytes).
std::unordered_map<std::size_t, std::vector<std::weak_ptr<const RegisteredFont::Entry>>>& registrations() {
    static std::unordered_map<std::size_t, std::vector<std::weak_ptr<const RegisteredFont::Entry>>> table;
    return table;
}

QString resolved_family(const QString& generic, QFont::StyleHint hint) {
    QFont font(generic);
    font.setStyleHint(hint);
    return QFontInfo(font).family();
}

// The families the interface's text is drawn in, compared without regard to case.
QStringList interface_families() {
    return {QStringLiteral("sans-serif"), QStringLiteral("monospace"),
            QString::fromStdString(std::string(DEFAULT_FONT_FAMILY)),
            resolved_family(QStringLiteral("sans-serif"), QFont::SansSerif),
            resolved_family(QStringLiteral("monospace"), QFont::Monospace)};
}

}  // namespace

const std::string& RegisteredFont::family() const {
    static const std::string none;
    return m_entry ? m_entry->family : none;
}

std::expected<RegisteredFont, std::string> register_font_bytes(std::string_view bytes) {
    const std::size_t hash = std::hash<std::string_view>{}(bytes);
    auto& same_hash = registrations()[hash];
    std::erase_if(same_hash, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : same_hash) {
        if (auto entry = weak.lock(); entry && entry->bytes == bytes)
            return RegisteredFont(std::move(entry));
    }
    const QStringList reserved = interface_families();
    auto entry = std::make_shared<RegisteredFont::Entry>();
    entry->database_id = QFontDatabase::addApplicationFontFromData(QByteArray(bytes.data(), qsizetype(bytes.size())));
    if (entry->database_id < 0)
        return std::unexpected("not a font file Qt can read");
    const QStringList families = QFontDatabase::applicationFontFamilies(entry->database_id);
    if (families.isEmpty())
        return std::unexpected("the font file names no family");
    for (const QString& family : families) {
        if (reserved.contains(family, Qt::CaseInsensitive))
            return std::unexpected("the font's family \"" + family.toStdString() + "\" is one the interface uses");
    }
    entry->family = families.front().toStdString();
    entry->bytes = std::string(bytes);
    same_hash.push_back(entry);
    return RegisteredFont(std::move(entry));
}

std::size_t registered_font_count() {
    std::size_t count = 0;
    for (auto& [hash, entries] : registrations()) {
        for (const auto& weak : entries)
            count += weak.expired() ? 0 : 1;
    }
    return count;
}

}  // namespace framework::ui
