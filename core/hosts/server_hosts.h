#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <span>

// Every server the program may talk to, each named by one setting. A host
// left unnamed means the feature it serves has nothing to ask, and says so
// instead of making a request that can only fail.
enum class ServerHost {
    content,            // daily content, sayings pack, voice-counting model
    libraryPacks,       // tafsir and translation packs
    noteImages,         // images of study notes (the content server when unnamed)
    adhanVoices,        // downloadable adhan voices
    supportApi,         // support threads, crash reports, broadcasts, update notices
    recitationCatalog,  // the public recitation service
    recitationServer,   // the maker's own recitations
    wordTiming,         // word timings of recitations
    qiblaTiles,         // satellite tiles of the qibla map
    mosquesMap,         // the web map that searches nearby mosques
};

struct ServerHostRow {
    ServerHost host;
    // The key in preferences.json; profiles already hold these spellings.
    const char* preferenceKey;
    // An environment variable that wins over the preference.
    const char* environment;
    // What an absent preference means; empty for every server of the maker.
    const char* defaultValue;
};

// One row per ServerHost, in the enum's order.
std::span<const ServerHostRow> serverHostTable();
const ServerHostRow& serverHostRow(ServerHost host);
// The row whose preference key is `key`, or none.
const ServerHostRow* serverHostRowForKey(QLatin1StringView key);

// The setting as written, trimmed: the environment when it names something,
// else the stored preference (an explicit "" turns a default off), else the
// default. An unreadable preferences store names nothing.
QString hostSetting(ServerHost host);
// The same with the stored value given by the caller (a settings group that
// already holds it); the environment still wins.
QString hostSetting(ServerHost host, const std::optional<QString>& stored);

// A setting made into a base address by the one rule every host follows: a
// bare host becomes https://host; https is taken as written; plain http only
// for this computer; user info, a query, a fragment or any other scheme is
// refused. None for an empty or refused setting.
std::optional<QUrl> hostBaseFor(const QString& setting);
// hostBaseFor(hostSetting(host)); a refused setting is said once in the log.
std::optional<QUrl> hostBase(ServerHost host);
bool hostNamed(ServerHost host);
