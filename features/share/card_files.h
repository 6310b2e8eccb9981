#pragma once

#include "features/share/mushaf_card_painter.h"
#include "ui/widgets/fa_glyph.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QWidget;

// The glyph of sharing a card as a picture.
inline constexpr FaGlyph kShareImageGlyph = faRegular(0xF03E);

// A card encoded for a file.
struct CardFile {
    QByteArray bytes;
    QString extension;  // "png" or "jpg"
    QString mime;       // "image/png" or "image/jpeg"
};

// A file about to be handed to the share sheet.
struct SharedFile {
    QByteArray bytes;
    QString mime;
    QString name;  // with its extension
};

// A card over a photo is a JPEG (quality 88, no chroma subsampling, encoded
// on a worker); over plain ground a PNG. Throws StateError("the card would
// not encode") when the encoder gives nothing.
QCoro::Task<CardFile> renderCardImage(MushafCardOptions options, MushafInks inks, MushafCardSubject subject);
// The card on one page of half its logical size in points.
QCoro::Task<QByteArray> renderCardPdf(MushafCardOptions options, MushafInks inks, MushafCardSubject subject);
// A JPEG goes in as it is; anything else is decoded and stored as predicted,
// deflated RGB rows. The page is (size ÷ 2) points.
QByteArray wrapImageInPdf(const QByteArray& bytes, QSize logicalSize);

// Baseline JPEG of an RGBA8888 buffer (rows top to bottom); empty on
// failure. Runs on any thread.
QByteArray encodeCardJpeg(const QByteArray& rgba, int width, int height, int quality = 88);

// The photo behind a card: a custom photo read from its file (none when it
// is missing or unreadable), or a catalogue drawing; none for no background.
std::optional<QImage> decodeShareBackground(const std::optional<QString>& id);

// A clean file name: runs of anything but ASCII word characters and Arabic
// letters become one "-", ends are trimmed, at most 60 characters, then the
// two-digit part number and the extension.
QString exportFileName(const QString& stem, const QString& extension,
                       const QString& fallback = QStringLiteral("مشاركة"), std::optional<int> part = std::nullopt);

// The temporary folder that holds the files of the share in progress.
namespace ShareExportFolder {

QString path();
// Deletes the folder and everything in it; failures are ignored. Run at
// start-up and at the start of every share.
void sweep();
// Sweeps, writes every file into a fresh folder and offers each to the
// user in the save dialog, which stands for the share sheet here; the
// dialog has no message field and no anchor, so `text` and `origin` are
// kept for a platform sheet that has them. The files stay until the next
// share or start sweeps them, so a receiver still reading one is not cut
// short. True once every file was saved, false when the user cancelled; a
// failure reaches the caller.
QCoro::Task<bool> shareFiles(QWidget* context, std::vector<SharedFile> files, QString subject, QString text,
                             std::optional<QRect> origin = std::nullopt);
// The same from a card studio, which closes its sheet once the card is
// saved: the studio has done its work, and the toast says where it went.
QCoro::Task<bool> shareFromStudio(QPointer<QWidget> studio, std::vector<SharedFile> files, QString subject,
                                  QString text, std::optional<QRect> origin = std::nullopt);

}  // namespace ShareExportFolder
