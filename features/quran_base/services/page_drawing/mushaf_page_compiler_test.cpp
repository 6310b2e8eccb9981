/*
 * Tests the way of a page from compressed bytes to a decoded, recoloured and painted picture. One
 * SVG fixture feeds most cases, compressed on the spot with gzip or Brotli, and the checks compare
 * sets of colours, fill counts and a few pixels. The bundle tests point the global asset root at a
 * temporary folder and put it back at the end. Damaged input is checked by the kind of exception
 * it raises.
 */
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"

#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstring>

#include <gtest/gtest.h>

#include <set>

namespace {

// Plain, uncompressed text, so each test can choose its own compression.
QByteArray fixtureSvg() {
    return fixtures::readSource(QStringLiteral("features/quran_base/services/page_drawing/fixtures/page_form.svg"));
}

// A set folds repeated colours together: the tests ask which colours occur, not how often.
std::set<QRgb> slotColours(const QByteArray& picture) {
    std::set<QRgb> out;
    for (const auto& slot : MushafPictureBytes::colourSlots(picture)) out.insert(slot.colour);
    return out;
}

TEST(MushafPageSource, InflatesGzipByItsMagicAndBrotliOtherwise) {
    const QByteArray text = fixtureSvg();
    // Both encodings of the same text must come back byte for byte, with no hint other than the
    // data itself.
    EXPECT_EQ(inflatePageBytes(Compression::gzip(text)), text);
    EXPECT_EQ(inflatePageBytes(Compression::brotliEncode(text)), text);
    // Two bytes that look like gzip's magic are handed to Brotli, which
    // rejects them as Brotli.
    try {
        inflatePageBytes(QByteArray("\x1f\x8b", 2));
        FAIL() << "two bytes decoded";
    } catch (const CompressionError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("rotli"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
    // The bytes FF and FE never occur in valid UTF-8, so strict decoding has to refuse the text
    // instead of putting in replacement characters.
    EXPECT_THROW(pageTextOf(QByteArray("<svg \xff\xfe>")), MushafPageTextError);
}

TEST(MushafPageSource, ReadsInstalledPagesAndSaysWhenNoneAreThere) {
    EXPECT_EQ(MushafPageSource::assetPath(7), QStringLiteral("assets/images/mushaf_libya/pages_svgz/007.svgz"));
    EXPECT_EQ(MushafPageSource::assetPath(123), QStringLiteral("assets/images/mushaf_libya/pages_svgz/123.svgz"));

    TempDir bundle;
    // The root is shared by the whole process, which is why the last line of this test resets it.
    AssetBundle::setRootFolder(bundle.path());
    MushafPageSource source;
    {
        // The missing-page message is logged only once per process, so this has to be the first
        // read of a missing page, and the capture must already be listening.
        DebugCapture debug;
        EXPECT_FALSE(source.installed());
        testing_support::Running<std::optional<MushafPageMarkup>> read(source.readBundledMushafPage(5));
        EXPECT_FALSE(read.wait().has_value());
        EXPECT_TRUE(debug.contains(QStringLiteral("mushaf page drawings are not installed")));
    }
    // Brotli data under a .svgz name: the format is told from the content and not from the
    // extension. The same source object sees the new file because it looks in the bundle on each
    // call.
    bundle.write(MushafPageSource::assetPath(5), Compression::brotliEncode(fixtureSvg()));
    EXPECT_TRUE(source.installed());
    testing_support::Running<std::optional<MushafPageMarkup>> read(source.readBundledMushafPage(5));
    const auto markup = read.wait();
    ASSERT_TRUE(markup.has_value());
    const auto doc = source.readMushafPageDocument(*markup);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->size, QSizeF(480, 702));

    // Begins with gzip's two magic bytes and is longer than two bytes, so it is sent to gunzip,
    // which fails on the rest.
    bundle.write(MushafPageSource::assetPath(6), QByteArray("\x1f\x8b\x08 damaged"));
    testing_support::Running<std::optional<MushafPageMarkup>> damaged(source.readBundledMushafPage(6));
    // A damaged page throws when the task is awaited, whereas a missing one gives an empty result.
    EXPECT_THROW(damaged.wait(), CompressionError);
    AssetBundle::setRootFolder(QString());
}

TEST(MushafPageCompiler, RoleFillsBecomeSentinelsOthersKeepTheirColour) {
    EXPECT_EQ(MushafInkSentinels::hex(MushafInkSentinels::text), QStringLiteral("#000105"));
    EXPECT_EQ(MushafInkSentinels::hex(MushafInkSentinels::bg), QStringLiteral("#000101"));

    const QByteArray picture = compileMushafPage(Compression::gzip(fixtureSvg()));
    const std::set<QRgb> expected{
        MushafInkSentinels::bg,
        MushafInkSentinels::gold,
        MushafInkSentinels::green,
        MushafInkSentinels::ink,
        MushafInkSentinels::text,
        MushafInkSentinels::mark,
        MushafInkSentinels::sajda,
        0xFFC0392B,  // a literal colour stays itself
        0xFFB8912F,  // gold spelled with a blank is not a role fill: its fallback paints
    };
    // Whole sets are compared, so a role that was not replaced fails the test just as an
    // unexpected extra colour does.
    EXPECT_EQ(slotColours(picture), expected);

    const MushafPicture decoded = MushafPictureBytes::decode(picture);
    EXPECT_EQ(decoded.size, QSizeF(480, 702));
    EXPECT_EQ(decoded.fills.size(), 15u);
    ASSERT_EQ(decoded.images.size(), 1u);
    EXPECT_EQ(decoded.images[0].order, 13);
    // The embedded image must still load as an image after its trip through the picture format.
    EXPECT_FALSE(QImage::fromData(decoded.images[0].bytes).isNull());
    // The frame is even-odd, the header ornament non-zero.
    EXPECT_EQ(decoded.fills[1].path.fillRule(), Qt::OddEvenFill);
    EXPECT_EQ(decoded.fills[4].path.fillRule(), Qt::WindingFill);
    EXPECT_EQ(decoded.fills[3].path.boundingRect(), QRectF(40, 44, 400, 60));
}

TEST(MushafPageCompiler, UnreadablePagesFailClearly) {
    // A view box without any path is not a page.
    EXPECT_THROW(compileMushafPage(Compression::gzip("<svg viewBox=\"0 0 10 10\"></svg>")), MushafCompileError);
    // A rotation is outside the transforms the reader accepts, so the whole page is refused
    // instead of being drawn unrotated.
    EXPECT_THROW(
        compileMushafPage(Compression::gzip("<svg viewBox=\"0 0 10 10\"><path d=\"M0 0\" transform=\"rotate(9)\"/>")),
        MushafCompileError);
    // Without the gzip magic the text is handed to Brotli, so the failure is a decompression error
    // and not a compile error.
    EXPECT_THROW(compileMushafPage(QByteArray("not compressed")), CompressionError);
}

TEST(MushafPicture, ColourSlotsAreFoundAndReplacedInTheBytes) {
    const QByteArray picture = compileMushafPage(Compression::brotliEncode(fixtureSvg()));
    const auto table = MushafPictureBytes::colourSlots(picture);
    for (const auto& slot : table) {
        QRgb stored;
        // Copied out byte by byte because a slot's offset need not be aligned for a 32-bit read;
        // the stored value is little-endian on every machine.
        std::memcpy(&stored, picture.constData() + slot.offset, 4);
        EXPECT_EQ(qFromLittleEndian(stored), slot.colour);
    }
    // Changes two roles and returns other colours as they are, so the checks below can see both
    // replaced and untouched slots.
    auto night = [](QRgb c) {
        return c == MushafInkSentinels::text ? 0xFFEEEEEE : c == MushafInkSentinels::bg ? 0xFF101010 : c;
    };
    const QByteArray recoloured = MushafPictureBytes::recoloured(picture, night);
    // Colours are overwritten in place, so offsets found before stay usable.
    EXPECT_EQ(recoloured.size(), picture.size());
    const std::set<QRgb> after = slotColours(recoloured);
    EXPECT_FALSE(after.count(MushafInkSentinels::text));
    EXPECT_TRUE(after.count(0xFFEEEEEE));
    EXPECT_TRUE(after.count(MushafInkSentinels::gold));

    // The decode hook and the byte rewrite paint the same page.
    const MushafPicture hooked = MushafPictureBytes::decode(picture, night);
    const MushafPicture rewritten = MushafPictureBytes::decode(recoloured);
    // Stops the test here on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(hooked.fills.size(), rewritten.fills.size());
    for (size_t i = 0; i < hooked.fills.size(); ++i) EXPECT_EQ(hooked.fills[i].colour, rewritten.fills[i].colour);
    EXPECT_EQ(hooked.fills[0].colour, 0xFF101010u);

    // About a fifth of the 480 by 702 page in each direction, so the pixels tested below stand for
    // points near five times their coordinates.
    QImage image(96, 140, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    hooked.paint(painter, QRectF(0, 0, 96, 140));
    // Drawing has to be finished before the image's pixels are read.
    painter.end();
    EXPECT_EQ(image.pixel(10, 2), 0xFF101010u);   // paper
    EXPECT_EQ(image.pixel(48, 29), 0xFFEEEEEEu);  // a line of the text layer

    // Four bytes with nothing after them, a real picture short of its last three bytes, and data
    // with a foreign beginning.
    for (const QByteArray& bad : {QByteArray("MSPC"), picture.left(picture.size() - 3), QByteArray("PNG.....")})
        EXPECT_THROW(MushafPictureBytes::decode(bad), MushafPictureFormatError);
}

}  // namespace
