/*
 * Small helpers for the download controller: deleting files, turning the cache's health values
 * into those shown in a surah's state, and building the queue's text keys. The quiet delete runs
 * the throwing one and swallows its standard exceptions.
 */
#include "features/quran_audio/quran_audio_download_controller_internal.h"

#include "platform/base/error_text.h"
#include "platform/base/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QLatin1Char>

namespace quran_audio_downloads {

void deleteIfPresent(const QString& path) {
    QFileInfo info(path);
    // exists() follows a symbolic link, so a link whose target is gone reports false; isSymLink()
    // keeps such a link from being passed over as absent.
    if (!info.exists() && !info.isSymLink()) return;
    QFile file(path);
    // A failed remove counts only while the path still exists: a file that vanished in between is
    // the wanted result.
    if (!file.remove() && QFileInfo::exists(path))
        throw FileSystemError(QStringLiteral("cannot delete file (%1)").arg(file.errorString()), path);
}

void deleteQuietly(const QString& path) {
    try {
        deleteIfPresent(path);
    } catch (const std::exception&) {}
}

SurahCacheHealth healthOf(QuranAudioCacheHealth health) {
    switch (health) {
    case QuranAudioCacheHealth::missing:
        return SurahCacheHealth::missing;
    case QuranAudioCacheHealth::partial:
        return SurahCacheHealth::partial;
    case QuranAudioCacheHealth::valid:
        return SurahCacheHealth::valid;
    case QuranAudioCacheHealth::corrupt:
        return SurahCacheHealth::corrupt;
    }
    return SurahCacheHealth::missing;
}

QString jobKey(const QString& reciterId, int surah) { return reciterId + QLatin1Char(':') + QString::number(surah); }

}  // namespace quran_audio_downloads
