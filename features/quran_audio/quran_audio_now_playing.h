#pragma once

#include "features/quran_audio/quran_audio_source_provider.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AssetBundle;
class ReciterPortraits;

// What is playing, as the platform's media controls would show it.
struct NowPlayingDescription {
    QString title;
    int surah = 0;
    std::optional<int> ayah;
    std::optional<QUrl> artUri;

    bool operator==(const NowPlayingDescription&) const = default;
};

// Titles of the starts, from the surah's name.
namespace now_playing_titles {
QString wholeSurah(const QString& surahName);
QString fromAyah(const QString& surahName, int ayah);
QString ayahRepeat(const QString& surahName, int ayah);
QString range(const QString& surahName, int first, int last);
}  // namespace now_playing_titles

// The recitation service's description of what it plays and the reciter's
// art for it, resolved to a file in the temporary folder: a cached
// portrait, the shipped picture, the recitation's own picture (downloaded
// once per run, beside playback), else the application's icon.
class QuranAudioNowPlaying {
public:
    struct Hooks {
        // The reciter being played.
        std::function<QString()> currentReciterId;
        // The surah loaded now and the ayah the service publishes, if any.
        std::function<std::optional<std::pair<int, std::optional<int>>>()> loaded;
        // The name of a surah, for the title given when art arrives late.
        std::function<QString(int surah)> surahName;
    };
    // The body at an image address when it answered 200, else none.
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl url)>;

    QuranAudioNowPlaying(std::shared_ptr<QuranAudioSourceProvider> provider, Hooks hooks,
                         ReciterPortraits* portraits = nullptr, AssetBundle* bundle = nullptr, Fetch fetch = {},
                         QString temporaryFolder = {});
    ~QuranAudioNowPlaying();

    static constexpr const char* kFallbackArt = "assets/images/app_icon.png";

    // Records the description and waits for the art. Fails with the
    // provider's error when the current recitation is not in the table.
    QCoro::Task<void> publish(int surah, QString title, std::optional<int> ayah);
    // The last description again (after a recovery); nothing without one.
    QCoro::Task<void> republish();
    const std::optional<NowPlayingDescription>& description() const { return m_description; }

    std::optional<QUrl> cachedReciterArtUri(const QString& reciterId);
    static QString artExtension(const QString& path);
    bool fetching(const QString& reciterId) const { return m_artFetches.contains(reciterId); }

    // The default fetch: GET with an 8 s connection and a 12 s answer limit,
    // web addresses only, a bounded body.
    static QCoro::Task<std::optional<QByteArray>> fetchArtImage(QUrl url);

private:
    QCoro::Task<void> fetchArt(QString reciterId, QString url);
    QCoro::Task<std::optional<QUrl>> artFromNetwork(QString reciterId, QString url);
    std::optional<QUrl> artFromAsset(const QString& key, const QString& assetPath);
    QString temporary() const;

    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    Hooks m_hooks;
    ReciterPortraits* m_portraits;
    AssetBundle* m_bundle;
    Fetch m_fetch;
    QString m_temporary;
    std::optional<NowPlayingDescription> m_description;
    QHash<QString, QUrl> m_artUris;
    QSet<QString> m_artFetches;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
