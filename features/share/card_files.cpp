/*
 * Takes a card from drawing to a file on the user's disk. renderCardImage draws it over an
 * optional background and encodes it, renderCardPdf wraps that result in a page, and
 * exportFileName gives it a usable name. ShareExportFolder then writes the finished bytes to a
 * temporary folder and offers them one by one in a save dialog. The encoders report failure with
 * empty bytes, which renderCardImage turns into an exception.
 */
#include "features/share/card_files.h"

#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include "ui/widgets/share_sheet.h"
#include "features/share/share_background_art.h"
#include "platform/base/errors.h"
#include "platform/paths/app_paths.h"
#include "platform/pdf/image_pdf_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <turbojpeg.h>

namespace {

// sweep() removes this whole folder, so nothing that must last may be stored in it.
const QString kFolderName = QStringLiteral("mushaf_share_out");

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace

QByteArray encodeCardJpeg(const QByteArray& rgba, int width, int height, int quality) {
    // The product is computed in qsizetype so that it doesn't overflow int. A 1000 × 1000 card
    // needs 4,000,000 bytes; a larger buffer is accepted and a smaller one refused, as the encoder
    // would read past its end.
    if (width <= 0 || height <= 0 || rgba.size() < qsizetype(width) * height * 4) return {};
    tjhandle handle = tjInitCompress();
    if (!handle) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With `out` null the library allocates the output itself, so it has to be released with
    // tjFree. A row is width * 4 bytes, which means the input must have no padding.
    const int failed = tjCompress2(handle, reinterpret_cast<const unsigned char*>(rgba.constData()), width, width * 4,
                                   height, TJPF_RGBA, &out, &size, TJSAMP_444, quality, 0);
    QByteArray bytes;
    // Copies the data, so the library's buffer can be freed right after.
    if (!failed && out) bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

std::optional<QImage> decodeShareBackground(const std::optional<QString>& id) {
    // A custom id is settled here: if its file is missing or unreadable the result is no photo,
    // without a fallback to the catalogue.
    if (const auto path = customBackgroundPath(id)) {
        if (!QFileInfo(*path).isFile()) return std::nullopt;
        QImageReader reader(*path);
        // Applies the orientation stored in the photo. Rotation doesn't alter which length is the
        // longer one, so the limit below holds either way: 4800 × 3200 is read as 2400 × 1600.
        reader.setAutoTransform(true);
        // A picked photo is taken at most 2400 pixels on its longer side.
        if (const QSize size = reader.size(); size.isValid() && std::max(size.width(), size.height()) > 2400)
            reader.setScaledSize(size.scaled(2400, 2400, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (image.isNull()) return std::nullopt;
        return image;
    }
    if (const ShareBackground* background = shareBackgroundById(id)) return drawShareBackground(*background);
    return std::nullopt;
}

// The drawing and the PNG path run on the calling thread; just the JPEG encoding goes to a worker.
QCoro::Task<CardFile> renderCardImage(MushafCardOptions options, MushafInks inks, MushafCardSubject subject) {
    std::optional<QImage> photo = decodeShareBackground(options.backgroundId);
    QImage card = renderMushafCard(photo ? &*photo : nullptr, options, inks, subject);
    // Remembered before the photo is released, because the choice of format below still depends on
    // it.
    const bool hasPhoto = photo.has_value();
    photo.reset();
    CardFile file;
    if (!hasPhoto) {
        file.bytes = encodePng(card);
        file.extension = QStringLiteral("png");
        file.mime = QStringLiteral("image/png");
    } else {
        // Byte order R, G, B, A, matching the TJPF_RGBA that encodeCardJpeg passes on.
        const QImage rgba = card.convertToFormat(QImage::Format_RGBA8888);
        card = QImage();
        // This constructor copies the pixels, so the worker owns its data and doesn't depend on
        // the image.
        QByteArray pixels(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
        const int w = rgba.width();
        const int h = rgba.height();
        // The worker gets plain bytes and a size; rows of RGBA8888 are packed.
        // The future is held in a variable: awaiting a temporary here breaks
        // the coroutine frame under GCC 12.
        QFuture<QByteArray> encoding =
            QtConcurrent::run([pixels = std::move(pixels), w, h] { return encodeCardJpeg(pixels, w, h, 88); });
        QByteArray jpeg = co_await encoding;
        file.bytes = std::move(jpeg);
        file.extension = QStringLiteral("jpg");
        file.mime = QStringLiteral("image/jpeg");
    }
    if (file.bytes.isEmpty()) throw StateError(QStringLiteral("the card would not encode"));
    co_return file;
}

QByteArray wrapImageInPdf(const QByteArray& bytes, QSize logicalSize) {
    // Dividing by 2.0 keeps half points: a width of 1081 becomes 540.5.
    const QSizeF points(logicalSize.width() / 2.0, logicalSize.height() / 2.0);
    ImagePdfWriter writer(QStringLiteral("Sabelune"), QStringLiteral("Sabelune"));
    // FF D8 is the marker that opens a JPEG. The content decides, not an extension or a MIME type.
    if (bytes.size() > 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8) {
        writer.addJpegPage(points, bytes);
    } else {
        const QImage decoded = QImage::fromData(bytes);
        if (decoded.isNull()) throw StateError(QStringLiteral("the card would not encode"));
        const QImage rgb = decoded.convertToFormat(QImage::Format_RGB888);
        QByteArray rows;
        rows.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        // Copied row by row because QImage pads RGB888 lines to a multiple of 4 bytes: a width of
        // 3 has 9 bytes of pixels in a 12-byte line, and the padding must not reach the PDF.
        for (int y = 0; y < rgb.height(); ++y)
            rows.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        writer.addPixelPage(points, rgb.size(), deflateUpFilteredRows(rows, rgb.width(), rgb.height()));
    }
    return writer.toBytes();
}

QCoro::Task<QByteArray> renderCardPdf(MushafCardOptions options, MushafInks inks, MushafCardSubject subject) {
    // Read first, because `options` is moved away on the next line.
    const QSize size = mushafCardSize(options.shape);
    const CardFile card = co_await renderCardImage(std::move(options), std::move(inks), std::move(subject));
    co_return wrapImageInPdf(card.bytes, size);
}

// For example "Al Baqara: 255" with part 3 and "png" gives "Al-Baqara-255-03.png".
QString exportFileName(const QString& stem, const QString& extension, const QString& fallback,
                       std::optional<int> part) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_\\x{0600}-\\x{06FF}]+"));
    QString name = stem;
    name.replace(other, QStringLiteral("-"));
    while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-'))) name.chop(1);
    // Reached when the stem had no usable character. The fallback is taken as it is, without the
    // replacement above.
    if (name.isEmpty()) name = fallback;
    // Cut before the part number and extension are added, so these are never lost and parts of one
    // long title keep distinct names.
    if (name.size() > 60) name.truncate(60);
    if (part) name += QLatin1Char('-') + QString::number(*part).rightJustified(2, QLatin1Char('0'));
    return name + QLatin1Char('.') + extension;
}

namespace ShareExportFolder {

QString path() { return AppPaths::temporary() + QLatin1Char('/') + kFolderName; }

void sweep() {
    try {
        // A missing folder is the normal case on a first run and not worth a log line.
        if (QFileInfo::exists(path())) AppPaths::removeTree(path());
    } catch (const std::exception& e) {
        qDebug().noquote() << "[share] exported files not swept:" << e.what();
    }
}

QCoro::Task<bool> shareFiles(QWidget* context, std::vector<SharedFile> files, QString subject, QString text,
                             std::optional<QRect> origin) {
    Q_UNUSED(text);    // see the header: the save dialog carries no message
    Q_UNUSED(origin);  // nor an anchor
    // Clears the previous share first, so its file paths stop being valid once a new one begins.
    sweep();
    const QString folder = path();
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("the export folder cannot be made"));
    QStringList written;
    // All files are written before the first dialog opens, so a write error ends the share before
    // the user has been asked anything.
    for (const SharedFile& file : files) {
        const QString at = folder + QLatin1Char('/') + file.name;
        QFile out(at);
        // flush() is checked too, since a write can succeed into the buffer and fail on its way to
        // the disk.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.flush())
            throw FileSystemError(QStringLiteral("the exported file cannot be written"));
        out.close();
        written.append(at);
    }
    // The widget may be destroyed while a dialog is awaited, so it is checked again before each
    // file; if it is gone the share counts as not saved.
    QPointer<QWidget> guard(context);
    // `written` was filled in the order of `files`, so one index fits both.
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (!guard) co_return false;
        const bool saved = co_await ShareSheet::shareFile(guard, written[i], files[size_t(i)].mime, subject);
        if (!saved) co_return false;  // a cancelled dialog ends the whole share
    }
    co_return true;
}

QCoro::Task<bool> shareFromStudio(QPointer<QWidget> studio, std::vector<SharedFile> files, QString subject,
                                  QString text, std::optional<QRect> origin) {
    QCoro::Task<bool> handing =
        shareFiles(studio.data(), std::move(files), std::move(subject), std::move(text), origin);
    const bool saved = co_await handing;
    // A cancelled share leaves the studio open for another try. The pointer is tested again
    // because the studio may have gone during the wait.
    if (saved && studio) SmoothDraggableSheet::close(studio);
    co_return saved;
}

}  // namespace ShareExportFolder
