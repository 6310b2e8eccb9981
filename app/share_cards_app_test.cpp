/*
 * Follows shipped pages through the real start-up to card images, page images and a PDF in the
 * save dialog. The regions of a page choose the ayah, the ink map made for the same regions gives
 * its position, and both meet the page's artwork in one subject from which the cards are rendered.
 * The export part builds one range of pages and hands it to the image and PDF builders alike.
 * Asynchronous steps are awaited with a limit before the next step uses their result.
 */
#include "app/test_support/assembled_app.h"

#include "ui/widgets/share_sheet.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran_base/services/ink/mushaf_ink_repository.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/share/card_files.h"
#include "features/share/mushaf_page_export.h"
#include "features/share/share_texts.h"
#include "platform/paths/app_paths.h"
#include "testing/kept_renders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Looks at every second pixel in both directions, so a 2160 by 2160 image is judged on 1080 by
// 1080 points. Alpha is masked off and the colour has to match exactly, so the blended edges of
// letters do not count.
int inkPixels(const QImage& image, QColor ink) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) n += (image.pixel(x, y) & 0xFFFFFF) == (ink.rgb() & 0xFFFFFF);
    return n;
}

// An id that matches no palette gives the default light one instead of a failure.
const MushafPalette& paletteOf(const char* id) {
    for (const MushafPalette* p : MushafPalettes::everyPalette())
        if (p->id == QLatin1String(id)) return *p;
    return MushafPalettes::defaultLight();
}

}  // namespace

// Through the real start-up: the export folder left by an earlier run is
// swept, a card is cut from a shipped page's ink and written as a file, and
// a shipped surah becomes page images and a PDF that reach the save dialog.
TEST(ShareCardsApp, StartSweepsLeftoversAndShippedPagesBecomeCardsAndASurahPdf) {
    QString leftover;
    // The leftover has to exist before start-up sweeps the folder, so it is planted from the
    // preferences hook.
    AssembledApp app({.preferences = [&](Preferences&) {
        QDir().mkpath(ShareExportFolder::path());
        leftover = ShareExportFolder::path() + QStringLiteral("/left-behind.png");
        // The temporary file object closes at the end of the statement and leaves an empty file
        // behind.
        QFile(leftover).open(QIODevice::WriteOnly);
    }});
    ASSERT_TRUE(app.untilHome());
    // Proves that the hook ran. With an empty path the check below would pass without anything
    // having been swept.
    ASSERT_FALSE(leftover.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(leftover));

    auto& registry = Registry::instance();
    auto& geometry = registry.find<MushafGeometryRepository>();
    // An ayah that starts and ends on page 50, cut from that page's ink.
    const QList<MushafAyahRegionRef> regions = awaitTask(geometry.listAyahsOnPage(50), 20000);
    // With three or more ayahs, the second in the list is neither the first nor the last.
    ASSERT_GE(regions.size(), 3);
    const MushafInkMapRef map = awaitTask(registry.find<MushafInkRepository>().mapFor(50, regions), 30000);
    ASSERT_TRUE(map);
    const MushafAyahRegionRef& chosen = regions[1];
    // indexOf gives -1 for a key that is not in the map, which the next line stops before it is
    // used as a position.
    const int position = int(map->keys.indexOf(chosen->key()));
    ASSERT_GE(position, 0);
    MushafCardSubject subject;
    subject.map = map;
    subject.ayahs = {position};
    subject.artwork = std::make_shared<MushafSvgDocument>(*awaitTask(loadMushafPageArtwork(50), 20000));
    // An ayah can have regions on several pages. Only those of page 50 fit the artwork loaded
    // above, so markers from other pages are left out.
    for (const MushafPageRegion& r : chosen->regions)
        if (r.page == 50)
            for (const MushafRegionSegment& s : r.segments)
                if (s.isMarker()) subject.markerBoxes.push_back(s.bounds());
    const auto surah = awaitTask(registry.find<QuranRepository>().getSurah(chosen->surah), 20000);
    ASSERT_TRUE(surah);
    subject.caption = QStringLiteral("سُورَةُ %1 ﴿%2﴾").arg(surah->nameAr).arg(chosen->ayah);

    const struct {
        const char* name;
        const char* palette;
        std::optional<QString> background;
    } looks[] = {{"card_light_plain", "default_light", std::nullopt},
                 {"card_dark_plain", "midnight", std::nullopt},
                 {"card_night_drawing", "default_light", QStringLiteral("libya-isha_1")},
                 {"card_bright_drawing", "default_light", QStringLiteral("plain-texture_05")}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        MushafCardOptions options;
        options.backgroundId = look.background;
        options.shape = suggestedMushafCardShape(subject);
        const MushafInks inks = reflowInks(paletteOf(look.palette));
        const CardFile file = awaitTask(renderCardImage(options, inks, subject), 30000);
        // The background decides the format: a card without one is a PNG, a card over a drawing a
        // JPEG.
        EXPECT_EQ(file.extension, look.background ? QStringLiteral("jpg") : QStringLiteral("png"));
        const QImage card = QImage::fromData(file.bytes);
        EXPECT_EQ(card.width(), 2160);
        // Letters are counted only on plain cards, since the exact colour match would not survive
        // JPEG compression.
        if (!look.background) {
            // Dark inks put white letters on the plain card instead of the palette's own text
            // colour.
            const QColor text = inks.dark ? QColor(Qt::white) : inks.text;
            EXPECT_GT(inkPixels(card, text), 2000) << "the ayah's letters are on the card";
        }
        kept_renders::keep(card, QStringLiteral("share"), QString::fromLatin1(look.name));
    }

    // The same ayah typeset from the shipped verse text on a tall card over
    // a warm drawing: white letters with their dark halo.
    const auto verse = awaitTask(registry.find<QuranRepository>().getVerse(chosen->surah, chosen->ayah), 20000);
    ASSERT_TRUE(verse);
    MushafCardSubject typeset = subject;
    // With no position left to cut and a text set instead, the copied subject is typeset rather
    // than taken from the ink.
    typeset.ayahs.clear();
    // Removes the digits U+0660 to U+0669 from the verse text and then trims, so that a number at
    // the end leaves no space behind.
    typeset.text = QString(verse->textAr).remove(QRegularExpression(QStringLiteral("[\\x{0660}-\\x{0669}]"))).trimmed();
    MushafCardOptions tall;
    tall.backgroundId = QStringLiteral("sunset-clouds_04");
    tall.shape = MushafCardShape::story;
    const QImage story = QImage::fromData(
        awaitTask(renderCardImage(tall, reflowInks(MushafPalettes::defaultLight()), typeset), 30000).bytes);
    EXPECT_EQ(story.size(), QSize(2160, 3840));
    kept_renders::keep(story, QStringLiteral("share"), QStringLiteral("card_story_typeset"));

    // The last surah's pages as images and as a PDF, in a dark palette.
    const auto pages = awaitTask(geometry.pageRangeForSurah(114), 20000);
    ASSERT_TRUE(pages);
    MushafExportRange range;
    range.label = QStringLiteral("سورة الناس");
    // Both ends belong to the range, so a surah whose first and last page are the same still gives
    // one entry.
    for (int p = pages->first; p <= pages->last; ++p) range.pages.push_back({p, 0, 1});
    const MushafInks night = reflowInks(paletteOf("midnight"));
    const auto pngs = awaitTask(buildMushafPageImages(night, range), 60000);
    ASSERT_EQ(pngs.size(), range.pages.size());
    const QImage first = QImage::fromData(pngs.front());
    EXPECT_EQ(first.width(), 1200);
    // A point close to the corner lies outside the text and shows the bare paper.
    EXPECT_EQ(QColor(first.pixel(2, 2)), night.background) << "the paper comes from the palette";
    kept_renders::keep(first, QStringLiteral("share"), QStringLiteral("surah_114_page_dark"));
    const QByteArray pdf = awaitTask(buildMushafPdf(night, range), 60000);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Predictor 12"));
    // The space after the word matters: without it the page tree's "/Type /Pages" would be counted
    // as a page too.
    EXPECT_EQ(pdf.count("/Type /Page "), qsizetype(range.pages.size()));

    // Handed to the save dialog under a clean name, from the export folder.
    QStringList offered;
    // Stands in for the dialog: it notes the suggested name and sends the file to the test's own
    // directory.
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString& suggested, const QString&) {
        offered << suggested;
        return app.scope.dir.file(QFileInfo(suggested).fileName());
    });
    // Clears the chooser on every way out, including a failed ASSERT. Being declared after the
    // locals the chooser refers to, it runs while they are still alive.
    struct Restore {
        ~Restore() { ShareSheet::setSaveLocationChooser({}); }
    } restore;
    // The space of the label becomes a hyphen in the file name, as the check on the offered name
    // shows.
    const QString name = exportFileName(range.label, QStringLiteral("pdf"));
    awaitTask(ShareExportFolder::shareFiles(app.root(), {{pdf, QStringLiteral("application/pdf"), name}}, range.label,
                                            ayahShareMessage({}, 1, std::nullopt, QString(), surah->nameAr)),
              20000);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(QFileInfo(offered[0]).fileName(), QStringLiteral("سورة-الناس.pdf"));
    QFile saved(app.scope.dir.file(QStringLiteral("سورة-الناس.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Equal sizes show that the whole PDF was written and not just a file of that name.
    EXPECT_EQ(saved.size(), pdf.size());
    if (const QString folder = kept_renders::folder(QStringLiteral("share")); !folder.isEmpty()) {
        QFile out(folder + QStringLiteral("/surah_114.pdf"));
        if (out.open(QIODevice::WriteOnly)) out.write(pdf);
    }
}
