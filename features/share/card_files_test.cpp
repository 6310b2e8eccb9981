/*
 * Checks the helpers that turn a rendered card into files: naming, luminance, image and PDF
 * encoding, and the export folder that holds files while they are shared. The rendering tests
 * build a small subject, run the coroutine to its end with awaitTask, and then inspect the
 * resulting bytes instead of comparing pictures. The last test points AppPaths at a temporary
 * directory and replaces the save dialog, so both global settings have to be restored before it
 * ends.
 */
#include "features/share/card_files.h"

#include "ui/widgets/share_sheet.h"
#include "features/share/share_background_art.h"
#include "features/share/test_support/share_fixture.h"
#include "platform/paths/app_paths.h"
#include "testing/await_task.h"
#include "testing/parsed_pdf.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

using testing_pdf::ParsedPdf;
using testing_support::awaitTask;

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Encodes in memory: the buffer writes straight into `bytes`, and has to be open for writing
// before save() can use it.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The smallest subject drawn from a page map: one ink rectangle and the ayah at index 0, with
// `text` left unset.
MushafCardSubject oneLine() {
    MushafCardSubject subject;
    subject.map = share_fixture::inkMap({{0, 0, 200, 800}});
    subject.ayahs = {0};
    return subject;
}

// Points the program's paths at a temporary directory for one test. The destructor body runs
// before `dir` is destroyed, so the root is reset while the directory still exists.
struct RootedPaths {
    TempDir dir;
    RootedPaths() { AppPaths::setRoot(dir.path()); }
    ~RootedPaths() { AppPaths::setRoot(QString()); }
};

}  // namespace

// Spaces turn into single hyphens, other symbols drop out, and the extension is added last.
TEST(CardFilesTest, FileNamesKeepArabicAndWordCharactersOnly) {
    const QString fatiha = QStringLiteral("سورة الفاتحة-1");
    EXPECT_EQ(exportFileName(fatiha, QStringLiteral("png")), QStringLiteral("سورة-الفاتحة-1.png"));
    // The number is padded to two digits, so 3 gives "-03", while 100 keeps its three digits.
    EXPECT_EQ(exportFileName(fatiha, QStringLiteral("png"), QStringLiteral("مشاركة"), 3),
              QStringLiteral("سورة-الفاتحة-1-03.png"));
    EXPECT_EQ(exportFileName(fatiha, QStringLiteral("png"), QStringLiteral("مشاركة"), 100),
              QStringLiteral("سورة-الفاتحة-1-100.png"));
    // Nothing of "***" survives the filter, so the fallback name is used; without it the file
    // would be called just ".pdf".
    EXPECT_EQ(exportFileName(QStringLiteral("***"), QStringLiteral("pdf")), QStringLiteral("مشاركة.pdf"));
    EXPECT_EQ(exportFileName(QStringLiteral("  a b  "), QStringLiteral("jpg")), QStringLiteral("a-b.jpg"));
    // Dots and slashes at the start vanish and the inner slash becomes a hyphen, so a title cannot
    // lead out of the target folder.
    EXPECT_EQ(exportFileName(QStringLiteral("../../etc/x"), QStringLiteral("png")), QStringLiteral("etc-x.png"));
    // The stem is cut from 75 to 60 characters before the number is added, so "-02" survives and
    // numbered files of a long title stay distinct.
    const QString long75(75, QChar(0x0628));
    EXPECT_EQ(exportFileName(long75, QStringLiteral("png"), QStringLiteral("مشاركة"), 2),
              QString(60, QChar(0x0628)) + QStringLiteral("-02.png"));
}

TEST(CardFilesTest, LuminanceIsTheMeanOfTheReduction) {
    EXPECT_DOUBLE_EQ(measureImageLuminance(filled({64, 64}, Qt::black)), 0.0);
    EXPECT_DOUBLE_EQ(measureImageLuminance(filled({64, 64}, Qt::white)), 1.0);
    // Pure green shows the channel weighting: 0.7152 is green's share in Rec. 709 luminance, where
    // a plain average would give about 0.333. The 300 by 10 size also covers a picture that is far
    // from square.
    EXPECT_NEAR(measureImageLuminance(filled({300, 10}, QColor(0, 255, 0))), 0.7152, 1e-6);
    // A null image counts as black.
    EXPECT_DOUBLE_EQ(measureImageLuminance(QImage()), 0.0);
}

// The luminance in the catalogue is a typed constant, so a changed drawing needs its row updated
// when the two differ by more than 0.01.
TEST(CardFilesTest, EveryDrawnBackgroundMeetsItsCatalogueLuminance) {
    for (const ShareBackground& b : shareBackgrounds()) {
        const std::optional<QImage> drawn = decodeShareBackground(b.id);
        ASSERT_TRUE(drawn) << b.id.toStdString();
        EXPECT_NEAR(measureImageLuminance(*drawn), b.luminance, 0.01) << b.id.toStdString();
    }
    // Plain ground and an unreadable custom photo both yield no image.
    EXPECT_FALSE(decodeShareBackground(std::nullopt));
    EXPECT_FALSE(decodeShareBackground(QStringLiteral("file:/no/such/photo.jpg")));
}

TEST(CardFilesTest, PhotoCardsAreJpegAndPlainCardsPng) {
    // Default options carry a picture background, which is why the first card comes out as JPEG
    // without one being chosen here.
    MushafCardOptions options;
    options.shape = MushafCardShape::portrait;
    const CardFile photo = awaitTask(renderCardImage(options, share_fixture::inks(), oneLine()), 20000);
    EXPECT_EQ(photo.extension, QStringLiteral("jpg"));
    EXPECT_EQ(photo.mime, QStringLiteral("image/jpeg"));
    // Twice the portrait card's 1080 by 1350, so the raster has two pixels for each logical unit.
    EXPECT_EQ(QImage::fromData(photo.bytes).size(), QSize(2160, 2700));

    options.backgroundId.reset();
    const CardFile plain = awaitTask(renderCardImage(options, share_fixture::inks(), oneLine()), 20000);
    EXPECT_EQ(plain.extension, QStringLiteral("png"));
    EXPECT_TRUE(plain.bytes.startsWith("\x89PNG"));

    // A custom photo that is gone gives plain ground, hence a PNG.
    options.backgroundId = customBackgroundId(QStringLiteral("/no/such/photo.jpg"));
    EXPECT_EQ(awaitTask(renderCardImage(options, share_fixture::inks(), oneLine()), 20000).extension,
              QStringLiteral("png"));
}

// The page is measured in points at half the logical size, 1080 by 1350 giving 540 by 675, while
// the embedded picture keeps its 2160 by 2700 pixels.
TEST(CardFilesTest, CardPdfIsOnePageOfHalfTheLogicalSize) {
    MushafCardOptions options;
    options.backgroundId.reset();
    options.shape = MushafCardShape::portrait;
    const ParsedPdf pdf(awaitTask(renderCardPdf(options, share_fixture::inks(), oneLine()), 20000));
    ASSERT_EQ(pdf.pageIds().size(), 1);
    const QByteArray page = pdf.object(pdf.pageIds()[0]);
    EXPECT_TRUE(page.contains("/MediaBox [0 0 540 675]")) << page.constData();
    // The picture's resource name is built from the page's object number plus 2: a page numbered 3
    // would refer to it as /X5.
    const QByteArray image =
        pdf.object(pdf.reference(page, QByteArray("/X") + QByteArray::number(pdf.pageIds()[0] + 2)));
    EXPECT_TRUE(image.contains("/Width 2160 /Height 2700")) << image.left(200).constData();
    EXPECT_TRUE(image.contains("/Predictor 12"));

    // JPEG bytes pass through; two bytes that only look like a JPEG's start
    // are decoded like any other picture and fail.
    const QImage red = filled({8, 8}, Qt::red).convertToFormat(QImage::Format_RGBA8888);
    // The encoder takes raw RGBA bytes. At four bytes a pixel the 8 by 8 picture has 32-byte rows
    // without padding, 256 bytes in all.
    const QByteArray jpegBytes =
        encodeCardJpeg(QByteArray(reinterpret_cast<const char*>(red.constBits()), red.sizeInBytes()), 8, 8);
    ASSERT_TRUE(jpegBytes.startsWith("\xFF\xD8"));
    const ParsedPdf jpeg(wrapImageInPdf(jpegBytes, QSize(16, 16)));
    EXPECT_TRUE(jpeg.bytes.contains("/DCTDecode"));
    EXPECT_THROW(wrapImageInPdf(QByteArray("\xFF\xD8", 2), QSize(16, 16)), StateError);
    // The column count follows the picture's own width of 4 pixels, not the page width of 8.
    EXPECT_TRUE(ParsedPdf(wrapImageInPdf(png(filled({4, 6}, Qt::blue)), QSize(8, 12))).bytes.contains("/Columns 4"));
}

TEST(CardFilesTest, ShareSweepsLeftoversWritesTheFilesAndLeavesThemForTheNextSweep) {
    // Has to come before the folder is asked for, since the export path depends on the root.
    RootedPaths paths;
    const QString folder = ShareExportFolder::path();
    QDir().mkpath(folder);
    // The temporary QFile closes at the end of the statement and leaves an empty file behind as
    // the leftover.
    QFile(folder + QStringLiteral("/old.png")).open(QIODevice::WriteOnly);

    QStringList offered;
    // Stands in for the save dialog: it records the suggested name and answers with a path in the
    // temporary directory, so no window waits for input.
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString& suggested, const QString&) {
        offered << QFileInfo(suggested).fileName();
        return paths.dir.file(QFileInfo(suggested).fileName());
    });
    // Declared after `offered` and `paths`, so it is destroyed first and the chooser goes before
    // the variables it refers to, even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { ShareSheet::setSaveLocationChooser({}); }
    } restore;
    QWidget screen;
    awaitTask(
        ShareExportFolder::shareFiles(&screen,
                                      {{QByteArray("one"), QStringLiteral("image/png"), QStringLiteral("a-01.png")},
                                       {QByteArray("two"), QStringLiteral("image/png"), QStringLiteral("a-02.png")}},
                                      QStringLiteral("a"), QString()));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/old.png")));
    EXPECT_EQ(offered, (QStringList{"a-01.png", "a-02.png"}));
    QFile saved(paths.dir.file(QStringLiteral("a-02.png")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("two"));
    // The exported copy outlives the share; the sweep below removes it together with the folder.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a-01.png")));

    ShareExportFolder::sweep();
    EXPECT_FALSE(QFileInfo::exists(folder));
}
