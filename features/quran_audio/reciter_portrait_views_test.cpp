/*
 * Checks the portrait widgets and the cache behind them, mostly by drawing into small images and
 * reading single pixels back. Two-band pictures make a wrong crop or a missing picture show up as
 * a wrong colour. The cache runs on temporary folders and fake fetchers, so a test chooses what an
 * address answers. Each widget keeps a reference to its cache, which is therefore declared before
 * it and destroyed after it. Downloads finish later and are waited for; shipped art, placeholders
 * and fallbacks are expected as soon as the constructor returns.
 */
#include "features/quran_audio/reciter_portrait_views.h"

#include "features/quran_audio/tafsir_voice.h"
#include "platform/assets/asset_bundle.h"
#include "testing/assert_soon.h"
#include "testing/kept_renders.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QTest>

namespace {

// A picture whose top half is red and bottom half blue.
QImage twoBands(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w, h / 2, Qt::red);
    // An odd height gives its extra row to blue: for 5 rows, 5 / 2 = 2 are red and 5 - 2 = 3 are
    // blue.
    p.fillRect(0, h / 2, w, h - h / 2, Qt::blue);
    return image;
}

// Encodes in memory, so a fake fetch can answer with bytes that really decode. The buffer has to
// be open for writing before the image is saved into it.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ReciterPortraitViewsTest, TheInitialIsAWholeGrapheme) {
    // A letter with its vowel mark, a letter with a shadda and a vowel, the id when there is no name.
    EXPECT_EQ(reciterInitial(QStringLiteral("عَبد الله")), QStringLiteral("عَ"));
    // The letter carries two marks here, so taking just one mark after the letter would fail.
    EXPECT_EQ(reciterInitial(QStringLiteral("مُّحمد")), QStringLiteral("مُّ"));
    EXPECT_EQ(reciterInitial(QString(), QStringLiteral("mp3quran_12_34")), QStringLiteral("m"));
    // A name of nothing but spaces counts as no name, just like the null one above.
    EXPECT_EQ(reciterInitial(QStringLiteral("  "), QStringLiteral("x")), QStringLiteral("x"));
    // A letter outside the basic plane stays whole.
    EXPECT_EQ(reciterInitial(QStringLiteral("𝒜bc")), QStringLiteral("𝒜"));
}

TEST(ReciterPortraitViewsTest, ACoveringPictureShowsThePartItsAlignmentNames) {
    // Covering 20x20 with a 10x40 picture needs the larger scale, 20 / 10 = 2, which makes it
    // 20x80 with 40 rows for each band. The box shows 20 of those rows: the topmost at vertical
    // alignment -1, the lowest at 1. Either way it stays inside one band.
    const QImage tall = twoBands(10, 40);
    const struct {
        ImageAlignment alignment;
        QColor middle;
    } cases[] = {{{0, -1}, Qt::red}, {{0, 1}, Qt::blue}};
    for (const auto& c : cases) {
        QImage box(20, 20, QImage::Format_RGB32);
        box.fill(Qt::white);
        QPainter p(&box);
        paintImageCovering(p, QRectF(0, 0, 20, 20), tall, c.alignment);
        // Painting has to be finished before the pixels are read.
        p.end();
        // The box is covered edge to edge by one band.
        EXPECT_EQ(box.pixelColor(10, 10), c.middle);
        EXPECT_EQ(box.pixelColor(0, 0), c.middle);
        EXPECT_EQ(box.pixelColor(19, 19), c.middle);
    }
    EXPECT_EQ(reciterAvatarImageAlignment(QStringLiteral("assets/images/reciters/talvorin.jpg")),
              (ImageAlignment{0, -0.58}));
    EXPECT_EQ(reciterAvatarImageAlignment(std::nullopt), (ImageAlignment{0, -1}));
}

// A portrait the server names is downloaded, stored and then shown in place
// of the fallback; a withdrawn tafsir voice gets its drawn placeholder.
TEST(ReciterPortraitViewsTest, ADownloadedPortraitReplacesTheFallbackOnceStored) {
    TempDir support;
    QList<QUrl> asked;
    const QByteArray picture = png(twoBands(8, 8));
    ReciterPortraits portraits([&] { return support.file(QStringLiteral("reciter_portraits")); },
                               [&](QUrl url) -> QCoro::Task<std::optional<QByteArray>> {
                                   asked.append(url);
                                   co_return picture;
                               });
    // The null address withdraws the voice. That differs from an id the map does not hold, which
    // may still use shipped art or its own address.
    portraits.apply(ReciterPortraitMap{{QStringLiteral("r1"), QStringLiteral("https://p.example/r1.png")},
                                       {QStringLiteral("tafsir_mukhtasar_a"), std::nullopt}});
    auto* fallback = new QWidget;
    ReciterPortraitImage image(QStringLiteral("r1"), std::nullopt, fallback, {}, &portraits);
    image.resize(40, 40);
    image.show();
    // Until the file is stored, the cache hands out the web address, and a picture loaded from
    // there would count as shown too. Waiting for the file as well pins the check to the stored
    // copy.
    ASSERT_SOON(image.shown() == ReciterPortraitImage::Shown::picture && image.source().file.has_value());
    EXPECT_TRUE(image.source().file->endsWith(
        ReciterPortraits::fileNameFor(QStringLiteral("r1"), QStringLiteral("https://p.example/r1.png"))));
    EXPECT_TRUE(fallback->isHidden());
    ASSERT_SOON(image.source().file.has_value());
    EXPECT_TRUE(asked.contains(QUrl(QStringLiteral("https://p.example/r1.png"))));
    // The 8x8 picture is scaled five times to 40x40, so rows 0 to 19 are red. Both are square, so
    // nothing is cut off and the alignment plays no part.
    EXPECT_EQ(image.grab().toImage().pixelColor(20, 2), QColor(Qt::red));

    // The voice brings its own address, yet the withdrawal wins: resolve returns an empty source
    // before it looks at that address or at shipped art.
    ReciterPortraitImage tafsir(QStringLiteral("tafsir_mukhtasar_a"), QStringLiteral("https://p.example/own.png"),
                                new QWidget, {}, &portraits);
    EXPECT_EQ(tafsir.shown(), ReciterPortraitImage::Shown::tafsirArt);
    // This id is in neither the map nor the shipped table and has no address, so no source is
    // left.
    ReciterPortraitImage plain(QStringLiteral("nobody"), std::nullopt, new QWidget, {}, &portraits);
    EXPECT_EQ(plain.shown(), ReciterPortraitImage::Shown::fallback);
}

// Shipped art is read from the bundle and placed by its own alignment; art
// that is not shipped leaves the fallback.
TEST(ReciterPortraitViewsTest, ShippedArtTakesItsOwnAlignment) {
    TempDir bundle;
    QDir().mkpath(bundle.file(QStringLiteral("assets/images/reciters")));
    QFile art(bundle.file(QStringLiteral("assets/images/reciters/talvorin.jpg")));
    ASSERT_TRUE(art.open(QIODevice::WriteOnly));
    // The bytes are PNG under a .jpg name, so the picture appears only if it is decoded by content
    // and not by extension.
    art.write(png(twoBands(10, 40)));
    art.close();
    // The root is set through a static call and would outlast this test, so it is set again at the
    // end, while the temporary folder still exists.
    AssetBundle::setRootFolder(bundle.path());
    TempDir support;
    ReciterPortraits portraits([&] { return support.path(); },
                               [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
    // Asks for the bottom, {0, 1}, to show that shipped art overrides the caller's alignment with
    // the one kept for its path.
    ReciterPortraitImage shipped(QStringLiteral("talvorin_qaloon"), std::nullopt, new QWidget, {0, 1}, &portraits);
    EXPECT_EQ(shipped.shown(), ReciterPortraitImage::Shown::picture);
    EXPECT_EQ(shipped.drawnAlignment(), (ImageAlignment{0, -0.58}));
    // The shipped table does name a picture for this id, but no such file was written to the
    // bundle, so the widget has to cope with a path that cannot be loaded.
    ReciterPortraitImage missing(QStringLiteral("mesquell_qaloon"), std::nullopt, new QWidget, {}, &portraits);
    EXPECT_EQ(missing.shown(), ReciterPortraitImage::Shown::fallback);
    AssetBundle::setRootFolder(QString());
}

TEST(ReciterPortraitViewsTest, TheTafsirPlaceholderDropsNameAndFrameInSmallBoxes) {
    auto voice = [](const char* id, const char* name) {
        TafsirVoice v;
        v.id = QString::fromUtf8(id);
        v.nameAr = QString::fromUtf8(name);
        return v;
    };
    const QList<TafsirVoice> voices{voice("tafsir_a", "فلان بن علان"), voice("tafsir_b", "فلان")};
    // The surname is the last word of the Arabic name. A name of one word is its own surname, and
    // an unknown id has none.
    EXPECT_EQ(tafsirVoiceSurname(QStringLiteral("tafsir_a"), voices), QStringLiteral("علان"));
    EXPECT_EQ(tafsirVoiceSurname(QStringLiteral("tafsir_b"), voices), QStringLiteral("فلان"));
    EXPECT_EQ(tafsirVoiceSurname(QStringLiteral("tafsir_c"), voices), std::nullopt);

    TafsirVoiceArt art(QStringLiteral("tafsir_none"));
    const struct {
        int side;
        bool frame;
    } cases[] = {{80, true}, {50, true}, {36, false}};
    for (const auto& c : cases) {
        // The height is 20 more than the width, which proves that the side is the shorter edge:
        // 36x56 has side 36, below the 40 from which the frame is drawn, although its height is
        // above it.
        art.resize(c.side, c.side + 20);
        EXPECT_EQ(art.side(), c.side);
        EXPECT_EQ(art.showsFrame(), c.frame) << c.side;
        // No built-in voice has a name here, so no surname at any size.
        EXPECT_FALSE(art.showsSurname());
    }
    // The ground runs from gold at the top right to brown at the bottom left.
    art.resize(88, 88);
    const QImage drawn = art.grab().toImage();
    kept_renders::keep(drawn, QStringLiteral("reciter_portraits"), QStringLiteral("tafsir_voice_art_88"));
    EXPECT_GT(drawn.pixelColor(86, 1).lightness(), drawn.pixelColor(1, 86).lightness() + 60);
}

TEST(ReciterPortraitViewsTest, TheTafsirVoiceRecordWritesItsListsOnlyWhenItHasThem) {
    TafsirVoice voice;
    voice.id = QStringLiteral("tafsir_x");
    voice.nameAr = QStringLiteral("أ");
    voice.server = QStringLiteral("/tafsir/x/");
    QJsonObject json = voice.toJson();
    // Counts the keys of a record whose three lists are empty, so adding a key that is written
    // unconditionally also means changing this number.
    EXPECT_EQ(json.keys().size(), 8);
    EXPECT_FALSE(json.contains(QStringLiteral("surah_list")));
    voice.surahs = {3, 1, 2};
    voice.sizes = {{1, 1200}};
    voice.files = {{2, QStringLiteral("002.mp3")}};
    json = voice.toJson();
    // The surahs go in as 3, 1, 2 and come out ascending, as one comma-separated string and not as
    // a JSON array.
    EXPECT_EQ(json.value(QStringLiteral("surah_list")).toString(), QStringLiteral("1,2,3"));
    // JSON object keys are strings, so surah number 1 is looked up as "1".
    EXPECT_EQ(json.value(QStringLiteral("sizes")).toObject().value(QStringLiteral("1")).toInt(), 1200);
    EXPECT_EQ(json.value(QStringLiteral("files")).toObject().value(QStringLiteral("2")).toString(),
              QStringLiteral("002.mp3"));
}

TEST(ReciterPortraitViewsTest, PortraitFramesAndFallbacks) {
    Recitation r;
    r.id = QStringLiteral("nobody");
    ReciterPortrait plain(r, {.size = 88, .radius = 22});
    // Without a name the initial comes from the id, "nobody".
    EXPECT_EQ(plain.initial(), QStringLiteral("n"));
    EXPECT_EQ(plain.framePadding(), 1.0);
    EXPECT_EQ(plain.size(), QSize(88, 88));
    // The effect is the glow, which a portrait has only when selected.
    EXPECT_FALSE(plain.graphicsEffect());
    r.arabicName = QStringLiteral("عَلي");
    ReciterPortrait chosen(r, {.size = 88, .radius = 22, .selected = true, .hero = true});
    EXPECT_EQ(chosen.initial(), QStringLiteral("عَ"));
    EXPECT_EQ(chosen.framePadding(), 2.5);
    EXPECT_TRUE(chosen.graphicsEffect());
    EXPECT_EQ(chosen.property("heroTag").toString(), QStringLiteral("reciter-portrait-nobody"));
    // Without a size it is square in the width it is given, inside its frame.
    ReciterPortrait cell(r, {.radius = 16});
    EXPECT_TRUE(cell.hasHeightForWidth());
    EXPECT_EQ(cell.heightForWidth(130), 130);
    cell.resize(130, 130);
    cell.show();
    // The picture is inset by 2 on every side: 130 - 2 * 2 = 126.
    EXPECT_EQ(cell.image()->geometry(), QRect(2, 2, 126, 126));

    // The sound badge of the reciter being heard shows over the picture, on
    // the bottom start corner.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        ReciterPortrait playing(r, {.size = 88, .radius = 22, .playing = true});
        playing.setLayoutDirection(direction);
        playing.show();
        ASSERT_TRUE(playing.playingBadge());
        const QRect badge = playing.playingBadge()->geometry();
        // The bottom of a QRect is its last row, y + height - 1, so a badge flush with the lower
        // edge of an 88-pixel portrait ends at 87. The same holds for its right edge when the
        // layout runs right to left.
        EXPECT_EQ(badge.bottom(), 87);
        EXPECT_EQ(direction == Qt::RightToLeft ? badge.right() : badge.left(), direction == Qt::RightToLeft ? 87 : 0);
        // Above the picture, which a photo fills opaquely.
        const QObjectList children = playing.children();
        // Sibling widgets are painted in the order of the children list, so a later index means
        // drawn on top.
        EXPECT_GT(children.indexOf(playing.playingBadge()), children.indexOf(playing.image()));
        const QImage drawn = playing.grab().toImage();
        // Inside the gold disc, clear of its ring and of the glyph.
        const QColor inside = drawn.pixelColor(badge.center().x(), badge.top() + 3);
        // The three channel differences are added up and must stay below 40, which leaves room for
        // small rendering differences while still ruling out the red or blue of another layer.
        EXPECT_LT(std::abs(inside.red() - 0xC5) + std::abs(inside.green() - 0xA0) + std::abs(inside.blue() - 0x59), 40)
            << inside.name().toStdString();
    }
    EXPECT_FALSE(ReciterPortrait(r, {.size = 88}).playingBadge());

    EXPECT_EQ(ReciterAvatarFallback::fillFor(false), QColor(0xED, 0xE8, 0xDA));
    ReciterAvatar avatar(QStringLiteral("x"), std::nullopt, QStringLiteral("بَدر"), std::nullopt, Qt::darkYellow,
                         Qt::white);
    EXPECT_EQ(avatar.initial(), QStringLiteral("بَ"));
    EXPECT_EQ(avatar.size(), QSize(54, 54));
}

}  // namespace
