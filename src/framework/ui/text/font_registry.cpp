/*
 * Keeps a process-wide table of fonts loaded from memory, keyed by the SHA-256 of their bytes and
 * counted by claims. register_font_bytes either adds a claim to an entry with the same hash or
 * loads the font, checks its families against those the interface uses and stores it. release_font
 * takes a claim back and unloads the font with the last one, so each successful registration needs
 * exactly one release.
 */
#include "framework/ui/text/font_registry.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace framework::ui {

namespace {

struct Registered {
    int id = -1;
    std::string family;
    std::size_t claims = 0;
};

std::map<std::string, Registered, std::less<>>& registry() {
    static std::map<std::string, Registered, std::less<>> fonts;
    return fonts;
}

// QFontInfo reports the family the platform really matched, not the generic name asked for.
QString resolved_family(const char* generic, QFont::StyleHint hint) {
    QFont font;
    font.setFamilies({QString::fromLatin1(generic)});
    font.setStyleHint(hint);
    return QFontInfo(font).family();
}

}  // namespace

bool is_interface_font_family(std::string_view family) {
    const QString wanted = QString::fromUtf8(family.data(), qsizetype(family.size()));
    // Resolved anew on each call. The generic names are listed too, since a font carrying one of
    // them as its own family could answer requests for it.
    const QString in_use[] = {
        resolved_family("sans-serif", QFont::SansSerif),
        resolved_family("monospace", QFont::Monospace),
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
        QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
        QStringLiteral("sans-serif"),
        QStringLiteral("monospace"),
        QStringLiteral("system-ui"),
    };
    for (const QString& family_in_use : in_use)
        if (family_in_use.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::expected<FontLease, std::string> register_font_bytes(std::string_view bytes) {
    // Checked before the bytes are copied and hashed, so an oversized file costs neither.
    if (bytes.size() > MAX_FONT_FILE_BYTES)
        return std::unexpected(std::string("the font file is larger than 16 MiB"));
    const QByteArray data(bytes.data(), qsizetype(bytes.size()));
    const std::string hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
    auto& fonts = registry();
    // An entry here has already passed the family check, so the same bytes need only another
    // claim.
    if (const auto found = fonts.find(hash); found != fonts.end()) {
        ++found->second.claims;
        return FontLease{hash, found->second.family};
    }
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return std::unexpected(std::string("not a font the platform can read"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return std::unexpected(std::string("the font names no family"));
    }
    const std::string family = families.front().toStdString();
    // One file can hold several families, so every one is checked, though the lease names only the
    // first. Each refusal after loading must remove the font, or it would stay usable without an
    // entry to release it.
    for (const QString& each : families) {
        if (is_interface_font_family(each.toStdString())) {
            QFontDatabase::removeApplicationFont(id);
            return std::unexpected("the family `" + each.toStdString() + "` is the interface's own");
        }
    }
    fonts.emplace(hash, Registered{id, family, 1});
    return FontLease{hash, family};
}

void release_font(const FontLease& lease) {
    auto& fonts = registry();
    const auto found = fonts.find(lease.hash);
    if (found == fonts.end())
        return;
    // Two registrations give 2 claims: the first release leaves 1 and returns, the second reaches
    // 0 and unloads. The entry is erased at 0, so the unsigned count never wraps.
    if (--found->second.claims > 0)
        return;
    QFontDatabase::removeApplicationFont(found->second.id);
    fonts.erase(found);
}

std::size_t registered_font_count() {
    return registry().size();
}

}  // namespace framework::ui
