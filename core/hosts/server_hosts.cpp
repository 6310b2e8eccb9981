/*
 * Works out which address each server is reached at. A setting is taken from the environment, then
 * the stored preference, then the table's default, and is afterwards checked and turned into a
 * base URL. An address that fails the check counts as no server at all, so callers see one kind of
 * absence.
 */
#include "core/hosts/server_hosts.h"

#include "platform/http/secure_address.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <array>
#include <exception>

namespace {

// The keys and variables that existed before keep their names; the others
// are "SABELUNE_" and the key in capitals.
constexpr std::array<ServerHostRow, 10> kRows{{
    {ServerHost::content, "content_server", "SABELUNE_CONTENT_SERVER_URL", ""},
    {ServerHost::libraryPacks, "library_packs_server", "SABELUNE_LIBRARY_PACKS_SERVER_URL", ""},
    {ServerHost::noteImages, "note_images_server", "SABELUNE_NOTE_IMAGES_SERVER", ""},
    {ServerHost::adhanVoices, "duviz_voice_server", "SABELUNE_AUDIO_SERVER_URL", ""},
    {ServerHost::supportApi, "support_api_host", "SABELUNE_SUPPORT_API_HOST", ""},
    {ServerHost::recitationCatalog, "quran_audio_catalog_host", "SABELUNE_QURAN_AUDIO_CATALOG_HOST",
     "https://mp3quran.net"},
    {ServerHost::recitationServer, "quran_audio_server_host", "SABELUNE_QURAN_AUDIO_SERVER_HOST", ""},
    {ServerHost::wordTiming, "quran_word_timing_host", "SABELUNE_QURAN_WORD_TIMING_HOST", ""},
    {ServerHost::qiblaTiles, "qibla_tile_host", "SABELUNE_QIBLA_TILE_HOST", ""},
    {ServerHost::mosquesMap, "mosques_map_host", "SABELUNE_MOSQUES_MAP_HOST", "https://www.google.com"},
}};

std::optional<QString> storedPreference(const char* key) {
    try {
        return prefs::readString(Preferences::instance(), QString::fromLatin1(key));
    } catch (const std::exception&) {
        // An unreadable store is a store that names nothing.
        return std::nullopt;
    }
}

}  // namespace

std::span<const ServerHostRow> serverHostTable() { return kRows; }

// The enum value is the index into the table, so rows must stay in enum order; at() throws for a
// value beyond the last row.
const ServerHostRow& serverHostRow(ServerHost host) { return kRows.at(static_cast<std::size_t>(host)); }

const ServerHostRow* serverHostRowForKey(QLatin1StringView key) {
    for (const ServerHostRow& row : kRows)
        if (key == QLatin1StringView(row.preferenceKey)) return &row;
    return nullptr;
}

QString hostSetting(ServerHost host, const std::optional<QString>& stored) {
    const ServerHostRow& row = serverHostRow(host);
    const QString environment = qEnvironmentVariable(row.environment).trimmed();
    // A blank variable counts as unset and falls through to the stored value.
    if (!environment.isEmpty()) return environment;
    // A stored blank still wins over the default: an empty mosques_map_host gives an empty
    // setting, not the address in the table, and so switches that server off.
    if (stored) return stored->trimmed();
    return QString::fromLatin1(row.defaultValue);
}

QString hostSetting(ServerHost host) {
    // The stored value is read even when the environment will override it.
    const QString setting = hostSetting(host, storedPreference(serverHostRow(host).preferenceKey));
    // Note images live on the content server unless a server of their own
    // is named.
    if (setting.isEmpty() && host == ServerHost::noteImages) return hostSetting(ServerHost::content);
    return setting;
}

std::optional<QUrl> hostBaseFor(const QString& setting) {
    const QString text = setting.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("https://") + text, QUrl::StrictMode);
    // A path is allowed, but user info, a query or a fragment is not.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!isSecureAddress(url)) return std::nullopt;
    return url;
}

std::optional<QUrl> hostBase(ServerHost host) {
    const QString setting = hostSetting(host);
    std::optional<QUrl> base = hostBaseFor(setting);
    // An empty setting is a server left unnamed, which is normal and not logged.
    if (!base && !setting.isEmpty()) {
        // Asked at every look at a screen: said once for each address.
        static std::array<QString, kRows.size()> told;
        // Only the last refused address is kept for each host, so going from one bad address to
        // another and back logs again.
        QString& last = told.at(static_cast<std::size_t>(host));
        if (last != setting) {
            last = setting;
            qDebug().noquote() << QStringLiteral("[ServerHosts] %1 refused: not an https address (plain http only "
                                                 "for this computer, no user, query or fragment)")
                                      .arg(QLatin1String(serverHostRow(host).preferenceKey));
        }
    }
    return base;
}

// True only for an address that passes the checks; a setting that is present but refused gives
// false.
bool hostNamed(ServerHost host) { return hostBase(host).has_value(); }
