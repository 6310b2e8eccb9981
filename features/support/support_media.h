#pragma once

#include "data/support/support_records.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The media type of a file by its extension (case ignored); anything not
// known is "application/octet-stream".
QString supportMimeForName(const QString& name);
// image/…, video/… and audio/… give their kinds; every other type is a file.
// Voice comes only from recordings.
SupportFileKind supportKindForMime(const QString& mime);
// The last segment of a picked path (either separator).
QString supportLastSegment(const QString& path);

// Sizes as the chat writes them: whole kibibytes rounded up below 1024 KB
// ("2 KB", "0 KB"), else mebibytes with one decimal ("1.0 MB").
QString supportSizeText(qint64 bytes);
// Whole minutes and two-digit seconds: 7 → "0:07", 750 → "12:30".
QString supportClockText(qint64 seconds);
// A video's length from milliseconds, rounded to the nearest second:
// "2:05", and from an hour on "1:02:05".
QString supportVideoClock(qint64 milliseconds);
// The title of a file row: a voice message with its length when its name
// carries one ("voice-75s.m4a"), else the name kept in its own direction.
QString supportFileTitle(SupportFileKind kind, const QString& name);

// The draft a recording of `seconds` becomes.
SupportDraftFile supportVoiceDraft(const QString& path, qint64 seconds);

// The box a video is shown in for the width its bubble offers (none when
// unbounded): 120..220 wide, its own aspect (16:9 when unknown), 110..300
// high.
QSizeF supportVideoBoxSize(std::optional<qreal> availableWidth, const SupportAttachment& attachment);

// Hands an address from the server to the desktop's opener. Only https
// goes out: a file's address comes from a redirect the server chooses, and
// anything else (a local file, a program's own scheme) is not opened.
bool openSupportLink(const QUrl& url);

// Addresses of sent files, shared by every bubble of the run: an address
// fetched less than 45 minutes ago is used again without asking.
class SupportUrlCache {
public:
    using Fetch = std::function<QCoro::Task<QUrl>()>;
    static SupportUrlCache& shared();
    QCoro::Task<QUrl> get(QString attachmentId, Fetch fetch);
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        QUrl url;
        QDateTime fetchedAt;
    };
    QHash<QString, Entry> m_entries;
};

// Fetches an image by address; a null image when it cannot be had.
QCoro::Task<QImage> supportFetchImage(QUrl url);
