/*
 * Turns file names, sizes, durations and video dimensions into what the support chat shows, and
 * fetches or opens the addresses of sent files. A name leads to a media type through the extension
 * table, and the media type leads to a kind; voice is set apart by supportVoiceDraft, whose file
 * name carries the length that supportFileTitle later reads back. The formatting helpers keep no
 * state. The address cache and the image client do, and both live for the whole run once first
 * used.
 */
#include "features/support/support_media.h"
#include "core/l10n/numerals.h"

#include "platform/base/clock.h"
#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct ExtensionType {
    const char* extension;
    const char* mime;
};

// Extensions are compared exactly after the name has been lowercased, so an entry written with
// capitals would never match.
constexpr ExtensionType kTypes[] = {
    {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},     {"png", "image/png"},       {"heic", "image/heic"},
    {"heif", "image/heif"},      {"webp", "image/webp"},     {"gif", "image/gif"},       {"mp4", "video/mp4"},
    {"m4v", "video/mp4"},        {"mov", "video/quicktime"}, {"webm", "video/webm"},     {"3gp", "video/3gpp"},
    {"mkv", "video/x-matroska"}, {"mp3", "audio/mpeg"},      {"m4a", "audio/mp4"},       {"aac", "audio/aac"},
    {"ogg", "audio/ogg"},        {"opus", "audio/opus"},     {"wav", "audio/wav"},       {"amr", "audio/amr"},
    {"pdf", "application/pdf"},  {"txt", "text/plain"},      {"zip", "application/zip"},
};

}  // namespace

QString supportLastSegment(const QString& path) {
    // lastIndexOf gives -1 for a separator that does not occur, so the larger index is the last
    // separator of either sort, and -1 means there is none.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString supportMimeForName(const QString& name) {
    // The folders are cut off first so that a dot in one of them is not taken for an extension:
    // "dir.jpg\file" has none.
    const QString segment = supportLastSegment(name);
    const qsizetype dot = segment.lastIndexOf(u'.');
    if (dot >= 0) {
        // Only the text after the last dot counts: "archive.tar.gz" is looked up as "gz", which
        // the table lacks.
        const QString extension = segment.mid(dot + 1).toLower();
        for (const ExtensionType& type : kTypes)
            if (extension == QLatin1String(type.extension)) return QString::fromLatin1(type.mime);
    }
    return QStringLiteral("application/octet-stream");
}

SupportFileKind supportKindForMime(const QString& mime) {
    if (mime.startsWith(QLatin1String("image/"))) return SupportFileKind::image;
    if (mime.startsWith(QLatin1String("video/"))) return SupportFileKind::video;
    if (mime.startsWith(QLatin1String("audio/"))) return SupportFileKind::audio;
    return SupportFileKind::file;
}

QString supportSizeText(qint64 bytes) {
    // Adding 1023 before dividing rounds up: 1536 bytes give 2559 / 1024 = 2. The MB branch works
    // from this rounded value, so 1,047,553 bytes already read "1.0 MB". Negative sizes count as
    // 0.
    const qint64 kb = (std::max<qint64>(bytes, 0) + 1023) / 1024;
    if (kb < 1024) return QString::number(kb) + QStringLiteral(" KB");
    return QString::number(static_cast<double>(kb) / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

QString supportClockText(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    // Minutes do not roll over into hours here: 3600 seconds read "60:00".
    return QString::number(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString supportVideoClock(qint64 milliseconds) {
    // Rounding comes before the choice of format, so 3,599,500 ms becomes 3600 seconds and reads
    // "1:00:00", not "60:00".
    const qint64 seconds = std::llround(static_cast<double>(milliseconds) / 1000.0);
    if (seconds < 3600) return supportClockText(seconds);
    return QString::number(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
}

QString supportFileTitle(SupportFileKind kind, const QString& name) {
    if (kind == SupportFileKind::voice) {
        // The digits must be followed by "s." and be ASCII; any other voice name gets the title
        // without a length.
        static const QRegularExpression pattern(QStringLiteral("^voice-([0-9]+)s\\."));
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            return QCoreApplication::translate("SupportMedia", "رسالة صوتية · %1")
                .arg(supportClockText(match.captured(1).toLongLong()));
        return QCoreApplication::translate("SupportMedia", "رسالة صوتية");
    }
    // The two characters are Unicode's first strong isolate and its closing mark. They keep a
    // Latin name from reordering the Arabic text around it, and the reverse.
    return QChar(0x2068) + name + QChar(0x2069);
}

SupportDraftFile supportVoiceDraft(const QString& path, qint64 seconds) {
    return SupportDraftFile{.file = path,
                            .name = QStringLiteral("voice-%1s.m4a").arg(seconds),
                            .mime = QStringLiteral("audio/mp4"),
                            .kind = SupportFileKind::voice,
                            .temporary = false};
}

QSizeF supportVideoBoxSize(std::optional<qreal> availableWidth, const SupportAttachment& attachment) {
    // An infinite or NaN width is treated like a missing one and gives 220.
    const qreal width =
        availableWidth && std::isfinite(*availableWidth) ? std::clamp<qreal>(*availableWidth, 120, 220) : 220.0;
    // Both sides must be at least 1, which also keeps the division below from dividing by zero.
    const bool known = attachment.width.value_or(0) >= 1 && attachment.height.value_or(0) >= 1;
    const qreal aspect =
        known ? static_cast<qreal>(*attachment.height) / static_cast<qreal>(*attachment.width) : 0.5625;
    // The height limits win over the aspect: 1080×1920 at 220 wide would be about 391 high and is
    // cut to 300.
    return {width, std::clamp<qreal>(width * aspect, 110, 300)};
}

bool openSupportLink(const QUrl& url) {
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return false;
    try {
        return QDesktopServices::openUrl(url);
    } catch (...) {
        // An exception from the opener is reported as not opened, so callers have a single failure
        // to handle.
        return false;
    }
}

SupportUrlCache& SupportUrlCache::shared() {
    static SupportUrlCache cache;
    return cache;
}

// The id and the fetch function are taken by value because the coroutine may outlive the caller's
// arguments while it is suspended.
QCoro::Task<QUrl> SupportUrlCache::get(QString attachmentId, Fetch fetch) {
    const QDateTime now = Clock::get().now();
    const auto it = m_entries.constFind(attachmentId);
    // An entry exactly 45 minutes old no longer qualifies and is fetched again.
    if (it != m_entries.constEnd() && it->fetchedAt.msecsTo(now) < 45LL * 60 * 1000) {
        const QUrl kept = it->url;
        co_return kept;
    }
    const QUrl url = co_await fetch();
    // The clock is read again so that the age counts from the arrival of the address, not from the
    // request. If the fetch throws, this line is not reached and an older entry stays as it was.
    m_entries.insert(attachmentId, Entry{url, Clock::get().now()});
    co_return url;
}

QCoro::Task<QImage> supportFetchImage(QUrl url) {
    // Kept for the whole run (never torn down after the application object).
    static HttpClient* client = new HttpClient(HttpTimeouts{
        .connect = std::chrono::seconds(15), .header = std::chrono::seconds(15), .bodyIdle = std::chrono::seconds(15)});
    if (!url.isValid() || url.scheme().isEmpty()) co_return QImage();
    HttpRequest request;
    request.url = url;
    request.redirects = HttpRedirects::follow;
    // Bounds the body at 40 MiB, since the whole response is held in memory before decoding.
    request.maxBodyBytes = 40LL * 1024 * 1024;
    try {
        QCoro::Task<HttpResponse> sending = client->send(request);
        const HttpResponse response = co_await std::move(sending);
        if (!response.isSuccess()) co_return QImage();
        // Bytes that cannot be decoded also give a null image, so callers need just one check.
        co_return QImage::fromData(response.body);
    } catch (...) {
        co_return QImage();
    }
}
