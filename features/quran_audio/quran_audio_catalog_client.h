#pragma once

#include "features/quran_audio/quran_audio_catalog.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// A reciters list or a reads list is some hundreds of kilobytes; an answer
// past this is refused while it streams in and never parsed.
inline constexpr qint64 kQuranAudioCatalogMaxBytes = 4LL * 1024 * 1024;

// What the listener is told when a catalogue answer is refused.
QString quranAudioCatalogTooLargeMessage();
QString quranAudioCatalogDamagedMessage();
// The service could not be reached or did not answer with a list; what the
// transport said goes to the log, not to the listener.
QString quranAudioCatalogUnreachableMessage();
QString quranAudioCatalogRefusedMessage(int status);
QString quranAudioInsecureHostMessage(const QString& host);
QString quranAudioInsecureRedirectMessage();

// The public service's reciters list and, beside it, its timed reads.
class Mp3QuranCatalogClient {
public:
    Mp3QuranCatalogClient(QUrl recitersUrl, std::optional<QUrl> readsUrl,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Fails with QuranAudioException; a conversion error passes unchanged.
    QCoro::Task<QuranAudioCatalog> loadCatalog(std::optional<int> rewaya = std::nullopt) const;

private:
    QUrl m_recitersUrl;
    std::optional<QUrl> m_readsUrl;
    std::chrono::milliseconds m_timeout;
};

// The maker's audio server: the same format with its extensions, no reads.
class SelfHostedQuranCatalogClient {
public:
    explicit SelfHostedQuranCatalogClient(QUrl recitersUrl,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(20));
    QCoro::Task<QuranAudioCatalog> loadCatalog() const;

private:
    QUrl m_recitersUrl;
    std::chrono::milliseconds m_timeout;
};
