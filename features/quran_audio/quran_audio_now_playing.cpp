/*
 * Builds the now-playing description and finds a picture file for it. A publish records title,
 * surah and ayah first, then asks cachedReciterArtUri for art, which answers without waiting and
 * may start a detached download. When that download ends, fetchArt keeps the result in m_artUris
 * and publishes again if the same reciter is still current. m_artFetches holds the downloads under
 * way, and m_alive tells a resumed download whether the object still exists.
 */
#include "features/quran_audio/quran_audio_now_playing.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/reciter_portraits.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/atomic_file.h"
#include "platform/paths/app_paths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

namespace {

using namespace std::chrono_literals;

// A downloaded body passes from 1024 bytes up, a stored file only from 1025, so a stored file of
// exactly 1024 bytes is downloaded again.
constexpr qint64 kMinArtBytes = 1024;

}  // namespace

namespace now_playing_titles {
QString wholeSurah(const QString& name) {
    return QCoreApplication::translate("QuranAudioNowPlaying", "سورة %1").arg(name);
}
QString fromAyah(const QString& name, int ayah) {
    // The two-string form of arg fills both places in one pass, so a percent mark inside the name
    // is not taken for a placeholder.
    return QCoreApplication::translate("QuranAudioNowPlaying", "سورة %1 - من الآية %2")
        .arg(name, QString::number(ayah));
}
QString ayahRepeat(const QString& name, int ayah) {
    return QCoreApplication::translate("QuranAudioNowPlaying", "تكرار سورة %1 - الآية %2")
        .arg(name, QString::number(ayah));
}
QString range(const QString& name, int first, int last) {
    return QCoreApplication::translate("QuranAudioNowPlaying", "سورة %1 - الآيات %2-%3")
        .arg(name, QString::number(first), QString::number(last));
}
}  // namespace now_playing_titles

// The portraits and the bundle are borrowed and must outlive this object. A null bundle stays null
// here and is resolved at each load.
QuranAudioNowPlaying::QuranAudioNowPlaying(std::shared_ptr<QuranAudioSourceProvider> provider, Hooks hooks,
                                           ReciterPortraits* portraits, AssetBundle* bundle, Fetch fetch,
                                           QString temporaryFolder)
    : m_provider(std::move(provider)), m_hooks(std::move(hooks)),
      m_portraits(portraits ? portraits : &ReciterPortraits::instance()), m_bundle(bundle),
      m_fetch(fetch ? std::move(fetch) : Fetch(&QuranAudioNowPlaying::fetchArtImage)),
      m_temporary(std::move(temporaryFolder)) {}

// A download can outlast the object; fetchArt reads this flag after each wait before it touches a
// member.
QuranAudioNowPlaying::~QuranAudioNowPlaying() { *m_alive = false; }

QString QuranAudioNowPlaying::temporary() const { return m_temporary.isEmpty() ? AppPaths::temporary() : m_temporary; }

QCoro::Task<std::optional<QByteArray>> QuranAudioNowPlaying::fetchArtImage(QUrl url) {
    return fetchPictureBody(url, 8s, 12s);
}

QCoro::Task<void> QuranAudioNowPlaying::publish(int surah, QString title, std::optional<int> ayah) {
    // Recorded before the provider can throw, so a publish that failed for an unknown reciter can
    // still be repeated by republish.
    m_description = NowPlayingDescription{title, surah, ayah, std::nullopt};
    const QString reciterId = m_hooks.currentReciterId ? m_hooks.currentReciterId() : QString();
    m_provider->getRecitation(reciterId);
    const std::optional<QUrl> art = cachedReciterArtUri(reciterId);
    // When the picture is already on disk, the lookup above can run a nested publish through
    // fetchArt, so the art is attached only if title and surah still match.
    if (m_description && m_description->title == title && m_description->surah == surah) m_description->artUri = art;
    co_return;
}

QCoro::Task<void> QuranAudioNowPlaying::republish() {
    // An empty title or surah 0 counts as nothing to repeat. Otherwise the art is looked up anew,
    // for the reciter current now.
    if (!m_description || m_description->title.isEmpty() || m_description->surah == 0) co_return;
    const NowPlayingDescription last = *m_description;
    co_await publish(last.surah, last.title, last.ayah);
}

QString QuranAudioNowPlaying::artExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QStringLiteral("jpg");
    const QString ext = path.mid(dot + 1).toLower();
    // Only a listed extension is returned, so a dot in a folder name, as in "/v1.2/photo", gives
    // jpg and puts no slash into the file name.
    for (const char* known : {"jpg", "jpeg", "png", "webp"})
        if (ext == QLatin1String(known)) return ext;
    return QStringLiteral("jpg");
}

std::optional<QUrl> QuranAudioNowPlaying::cachedReciterArtUri(const QString& reciterId) {
    if (const std::optional<QString> portrait = m_portraits->cachedFileFor(reciterId))
        return QUrl::fromLocalFile(*portrait);
    // A withdrawn reciter skips even the art remembered in m_artUris and goes straight to the
    // fallback.
    if (!m_portraits->withdrawn(reciterId)) {
        const auto known = m_artUris.constFind(reciterId);
        if (known != m_artUris.constEnd()) return *known;
        if (const std::optional<QString> asset = reciterArtAssetPath(reciterId)) {
            const std::optional<QUrl> uri = artFromAsset(QStringLiteral("art_") + reciterId, *asset);
            // Only a success is remembered; a failed copy returns none and is tried again at the
            // next lookup.
            if (uri) m_artUris.insert(reciterId, *uri);
            return uri;
        }
        const std::optional<Recitation> recitation = m_provider->recitationOrNull(reciterId);
        const QString image = recitation && recitation->imageUrl ? *recitation->imageUrl : QString();
        if (!image.isEmpty() && !m_artFetches.contains(reciterId)) {
            // Marked before the start, because fetchArt runs up to its first wait inside the call
            // and may already remove the mark there.
            m_artFetches.insert(reciterId);
            startDetached(fetchArt(reciterId, image));
        }
    }
    // Not remembered under the reciter, so a finished download can still take its place.
    return artFromAsset(QStringLiteral("art_fallback"), QString::fromLatin1(kFallbackArt));
}

QCoro::Task<void> QuranAudioNowPlaying::fetchArt(QString reciterId, QString url) {
    const std::weak_ptr<bool> alive = m_alive;
    std::optional<QUrl> art;
    try {
        art = co_await artFromNetwork(reciterId, url);
    } catch (const std::exception&) {}
    const auto guard = alive.lock();
    // The lock alone is not enough: another running fetchArt may hold the flag after the object is
    // gone, so its value is read too.
    if (!guard || !*guard) co_return;
    try {
        if (!art) {
            // Remembering the fallback under this reciter keeps later lookups from downloading
            // again.
            if (const std::optional<QUrl> fallback =
                    artFromAsset(QStringLiteral("art_fallback"), QString::fromLatin1(kFallbackArt)))
                m_artUris.insert(reciterId, *fallback);
        } else {
            // Stored before publish, whose own lookup would otherwise find nothing and settle for
            // the fallback.
            m_artUris.insert(reciterId, *art);
            const auto loaded = m_hooks.loaded ? m_hooks.loaded() : std::nullopt;
            const QString current = m_hooks.currentReciterId ? m_hooks.currentReciterId() : QString();
            if (loaded && current == reciterId) {
                const QString name = m_hooks.surahName ? m_hooks.surahName(loaded->first) : QString();
                const QString title = now_playing_titles::wholeSurah(name);
                co_await publish(loaded->first, title, loaded->second);
            }
        }
    } catch (const std::exception&) {
        // Art is a nicety; playback goes on without it.
    }
    // Removed last, so fetching stays true until the new description is out.
    if (const auto still = alive.lock(); still && *still) m_artFetches.remove(reciterId);
}

QCoro::Task<std::optional<QUrl>> QuranAudioNowPlaying::artFromNetwork(QString reciterId, QString url) {
    const QUrl address(url);
    if (!address.isValid() || address.scheme().isEmpty()) co_return std::nullopt;
    // Reciter "net" with the path "/photo.PNG" gives quran_audio_art_net_net.png.
    const QString target = temporary() + QStringLiteral("/quran_audio_art_net_") + reciterId + QLatin1Char('.') +
                           artExtension(address.path());
    const QFileInfo existing(target);
    if (existing.exists() && existing.size() > kMinArtBytes) co_return QUrl::fromLocalFile(target);
    const std::optional<QByteArray> body = co_await m_fetch(address);
    if (!body || body->size() < kMinArtBytes) co_return std::nullopt;
    // A part file moved into place: a cut-short write never passes for art.
    writeFileAtomically(target, *body);
    co_return QUrl::fromLocalFile(target);
}

std::optional<QUrl> QuranAudioNowPlaying::artFromAsset(const QString& key, const QString& assetPath) {
    try {
        const QByteArray bytes = (m_bundle ? *m_bundle : AssetBundle::root()).load(assetPath);
        const QString ext = assetPath.mid(assetPath.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        const QString target = temporary() + QStringLiteral("/quran_audio_") + key + QLatin1Char('.') + ext;
        const QFileInfo existing(target);
        // Equal size counts as the same picture; the stored bytes are not compared.
        if (existing.exists() && existing.size() == bytes.size()) return QUrl::fromLocalFile(target);
        writeFileAtomically(target, bytes);
        return QUrl::fromLocalFile(target);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
