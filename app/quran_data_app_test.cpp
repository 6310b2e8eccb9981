/*
 * Starts the assembled program and checks the Quran data it ships, first as values read through
 * the repositories and then as glyphs in the text's own font. Both tests wait for the home screen
 * before they use the registry, since the database copy and the font are looked for in a started
 * program. The repositories answer through tasks, which the tests await one at a time. The second
 * test feeds the text of all verses to the font, then lays out and paints the first surah on a
 * light and a dark ground.
 */
#include "app/test_support/assembled_app.h"

#include "core/quran/quran_text_font.h"
#include "data/quran/quran_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "data/quran/thumun_repository.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/kept_renders.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

namespace {

// The running program reads the shipped Quran text through the registry,
// copies it into the databases folder and marks the copy as current.
TEST(QuranDataAppTest, TheRegistryReadsTheShippedText) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    QuranRepository& quran = Registry::instance().find<QuranRepository>();

    const std::optional<VerseModel> first = awaitTask(quran.getVerse(1, 1));
    ASSERT_TRUE(first.has_value());
    // The text ends in a no-break space, U+00A0, followed by the Arabic-Indic digit one, U+0661.
    EXPECT_TRUE(first->textAr.endsWith(QString::fromUtf16(u"\u00A0\u0661")))
        << "the print's ayah number closes the text";
    EXPECT_EQ(first->kfgqpcPage, 1);
    EXPECT_EQ(awaitTask(quran.getAllVerses())->size(), 6214);
    const QList<SurahModel> surahs = awaitTask(quran.getAllSurahs());
    ASSERT_EQ(surahs.size(), 114);
    // Entry 1 is surah 2, as the list starts at zero.
    EXPECT_EQ(surahs[1].ayahCount, 285);
    EXPECT_FALSE(surahs[1].isMakki());
    EXPECT_EQ(awaitTask(quran.getAllJuzStarts()).size(), 30);
    EXPECT_EQ(awaitTask(quran.pageCount()), 604);
    // The index captions as the text writes them; no ayah says "naqza".
    const FahrasTabLabels labels = awaitTask(quran.getFahrasTabLabels());
    // Each caption must carry vowel marks, and must equal the plain word once both sides are
    // normalized. This checks the word without fixing the exact marks the text uses.
    for (const auto& [caption, plain] :
         {std::pair{labels.surah, u"سورة"}, std::pair{labels.juz, u"جزء"}, std::pair{labels.hizb, u"حزب"}}) {
        EXPECT_TRUE(FahrasText::hasTashkeel(caption)) << caption.toStdString();
        EXPECT_EQ(QuranRepository::normalizeThumnTextForMatch(caption),
                  QuranRepository::normalizeThumnTextForMatch(QString::fromUtf16(plain)))
            << caption.toStdString();
    }
    EXPECT_EQ(labels.naqza, QString::fromUtf16(u"نقزة"));
    EXPECT_TRUE(QFileInfo::exists(QDir(Sqlite::databasesPath()).filePath(QStringLiteral("quran.db"))));
    // The stored version goes with the copied file checked above; both are needed to show that the
    // copy was made and recorded.
    EXPECT_EQ(prefs::readInt(Preferences::instance(), QStringLiteral("quran_db_asset_version")), 5);

    // The print's divisions ship: 480 thumns, the first holding 2:1.
    ThumunRepository& thumuns = Registry::instance().find<ThumunRepository>();
    // The thumn lookups below are plain calls that wait for nothing, so the loading is awaited
    // first.
    awaitTask(thumuns.init());
    EXPECT_EQ(thumuns.allThumuns().size(), 480);
    ASSERT_TRUE(thumuns.getInfoForAyah(2, 1).has_value());
    EXPECT_EQ(thumuns.getInfoForAyah(2, 1)->id, 1);
    EXPECT_EQ(thumuns.firstThumnPerJuz().size(), 30);
    // The shipped divisions name no naqza, so this map is empty while the one for the juz has all
    // 30.
    EXPECT_TRUE(thumuns.firstThumnPerNaqza().isEmpty());

    EXPECT_EQ(awaitTask(QuranTranslationRepository::instance().getTranslation(112, 1)),
              QStringLiteral("Say: He is Allah, the One!"));
    EXPECT_EQ(QuranTranslationRepository::instance().meta()->name, QStringLiteral("Pickthall"));
}

// The start-up loads the text's own face, the face has a glyph for every
// character of the shipped text, and the opening surah is laid out in it
// alone, ayah-end marks and numbers included.
TEST(QuranDataAppTest, TheShippedTextDrawsWithItsOwnFace) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(QuranTextFont::isLoaded()) << "the fonts start-up step has not loaded the Quran text's face";
    // Qt quietly substitutes another font when a family is missing. The raw font tells which one
    // was really chosen, hence the comparison of family names.
    const QRawFont raw = QRawFont::fromFont(QuranTextFont::font(40));
    EXPECT_EQ(raw.familyName(), QuranTextFont::family);

    QuranRepository& quran = Registry::instance().find<QuranRepository>();
    const auto verses = awaitTask(quran.getAllVerses());
    // A set, so a character repeated across thousands of verses is looked up in the font once.
    // Whole code points are collected, not UTF-16 units.
    QSet<uint> characters;
    for (const VerseModel& v : *verses)
        for (uint c : v.textAr.toUcs4()) characters.insert(c);
    // Gathers all the missing characters in hexadecimal, so one failure lists every gap.
    QStringList missing;
    for (uint c : characters)
        if (!raw.supportsCharacter(c)) missing.append(QString::number(c, 16));
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();

    const QList<VerseModel> fatiha = *awaitTask(quran.getVersesBySurah(1));
    ASSERT_EQ(fatiha.size(), 7);
    for (const auto& [name, paper, ink] : {std::tuple{"fatiha_light", QColor(0xFBF8F1), QColor(0x1E1B16)},
                                           std::tuple{"fatiha_dark", QColor(0x121212), QColor(0xEDE6D8)}}) {
        // Seven ayahs at 80 pixels each, with 20 above and 20 below, make 600 pixels of height.
        QImage image(900, 7 * 80 + 40, QImage::Format_ARGB32);
        image.fill(paper);
        QPainter painter(&image);
        painter.setPen(ink);
        int y = 20;
        for (const VerseModel& v : fatiha) {
            QTextLayout layout(v.textAr, QuranTextFont::font(40));
            QTextOption option(Qt::AlignRight);
            option.setTextDirection(Qt::RightToLeft);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            // A line of 800 drawn from x = 50 leaves 50 pixels on either side of the 900 wide
            // image.
            line.setLineWidth(800);
            layout.endLayout();
            // Fallback happens run by run, so a single mark or digit from another font shows up
            // here as a run of its own.
            for (const QGlyphRun& run : layout.glyphRuns())
                EXPECT_EQ(run.rawFont().familyName(), QuranTextFont::family)
                    << "1:" << v.ayahNum << " fell back to another face";
            layout.draw(&painter, QPointF(50, y));
            y += 80;
        }
        // The painter has to let go of the image before it is kept.
        painter.end();
        kept_renders::keep(image, QStringLiteral("quran_text"), QLatin1String(name));
    }
}

}  // namespace
