/*
 * Exercises the share and export code at two levels: menu rows, titles and file stems as plain
 * values, then the progress card and the card sharing against a real window. The window tests
 * share a fixture with a temporary preferences store and a save chooser that answers without a
 * dialog, so a share runs through to a file on disk. The names offered to that chooser show
 * whether a picture was handed on, and the look stored in the preferences decides between the
 * studio and an immediate share.
 */
#include "features/quran/reader/reader_share.h"

#include "core/l10n/app_language.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/share/mushaf_card_studio.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Rows are checked by index, so their order counts as well as their content. The file stem gains a
// second number only when the last ayah differs from the first: 5 to 5 ends in "-5", while 5 to 7
// ends in "-5-7".
TEST(ReaderShareMenus, TheAyahMenuAndItsTitle) {
    const auto rows = ayahShareActions();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value, ShareChoice::image);
    EXPECT_EQ(rows[1].value, ShareChoice::text);
    EXPECT_EQ(rows[2].value, ShareChoice::studio);
    EXPECT_EQ(rows[0].label, QStringLiteral("مشاركة صورة"));
    EXPECT_EQ(rows[2].detail, QStringLiteral("اختر الخلفية والشكل قبل المشاركة"));
    for (const auto& r : rows) EXPECT_TRUE(r.enabled);
    EXPECT_EQ(ayahShareTitle(false), QStringLiteral("مشاركة الآية"));
    EXPECT_EQ(ayahShareTitle(true), QStringLiteral("مشاركة المقطع"));
    EXPECT_EQ(readerShareFileStem(QStringLiteral("البقرة"), 255, std::nullopt), QStringLiteral("البقرة-255"));
    EXPECT_EQ(readerShareFileStem(QStringLiteral("البقرة"), 5, 5), QStringLiteral("البقرة-5")) << "one ayah";
    EXPECT_EQ(readerShareFileStem(QStringLiteral("البقرة"), 5, 7), QStringLiteral("البقرة-5-7"));
}

// Walks page counts across both the wording changes and the limit on separate pictures. The row
// for pictures stays in the menu beyond the limit, disabled and with a detail that points to the
// PDF, so the menu has two rows in each case.
TEST(ReaderShareMenus, TheSurahExportMenuByPageCount) {
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    auto settings = std::make_shared<AppearanceSettings>();
    // The note takes only a page count, so the choice of digits has to reach it through the
    // registry. The test keeps its own pointer to switch digits between cases.
    Registry::instance().put(settings);
    // The count takes the plural rules' form and the digits chosen, Western
    // as well as Eastern.
    const struct {
        int pages;
        bool eastern;
        // One and two pages are spelt as words without a digit, so the `eastern` flag cannot alter
        // them; from three on the digits show.
        const char* count;
        // The limit is inclusive: 12 pages still allow pictures, 13 do not.
        bool images;
    } cases[] = {{1, false, "صفحة واحدة", true}, {2, true, "صفحتان", true},   {3, true, "٣ صفحات", true},
                 {3, false, "3 صفحات", true},    {11, true, "١١ صفحة", true}, {12, false, "12 صفحة", true},
                 {13, true, "١٣ صفحة", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        settings->useEasternNumerals.set(c.eastern);
        EXPECT_EQ(surahExportNote(c.pages), QStringLiteral("من أول صفحة في السورة إلى آخر آية فيها: ") +
                                                QString::fromUtf8(c.count) +
                                                QStringLiteral("\nسورة واحدة في كل تصدير، وصفحاتها صور بدقة الشاشة"));
        const auto rows = surahExportActions(c.pages);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value, SurahExportChoice::pdf);
        EXPECT_TRUE(rows[0].enabled);
        EXPECT_EQ(rows[1].value, SurahExportChoice::images);
        EXPECT_EQ(rows[1].enabled, c.images);
        EXPECT_EQ(rows[1].detail,
                  c.images ? QStringLiteral("صورة لكل صفحة") : QStringLiteral("السورة أطول من ١٢ صفحة، اختر PDF"));
    }
    // The registry outlives this test, so the settings are taken out again for the tests that
    // follow.
    Registry::instance().clear();
    EXPECT_EQ(surahExportTitle(QStringLiteral("القدر")), QStringLiteral("تصدير سورة القدر"));
}

// Gives each test a 600 by 800 window with one button beneath whatever gets shown, and points the
// global preferences and save chooser at its own members. TearDown has to undo both before those
// members are destroyed.
class ReaderShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setInstance(&m_prefs);
        OverlayHost::attach(&m_window);
        m_window.resize(600, 800);
        m_below = new QPushButton(QStringLiteral("below"), &m_window);
        m_below->setGeometry(200, 380, 200, 40);
        QObject::connect(m_below, &QPushButton::clicked, [this] { ++m_clicks; });
        m_window.show();
        // The name is recorded before the path is built, so the first save goes to "saved-1", the
        // second to "saved-2".
        ShareSheet::setSaveLocationChooser([this](QWidget*, const QString& suggested, const QString&) {
            m_offered << QFileInfo(suggested).fileName();
            return m_dir.file(QStringLiteral("saved-%1").arg(m_offered.size()));
        });
    }
    void TearDown() override {
        ShareSheet::setSaveLocationChooser({});
        Preferences::setInstance(nullptr);
        // An assertion that fails midway can leave a sheet open; it is closed here while the
        // window still exists.
        for (SheetRoute* sheet : m_window.findChildren<SheetRoute*>()) sheet->close();
    }

    static MushafCardSubject typeset() {
        MushafCardSubject s;
        s.text = QStringLiteral("الحمد لله رب العالمين");
        s.caption = QStringLiteral("سُورَةُ الفاتحة ﴿٢﴾");
        return s;
    }

    // Must stay declared ahead of `m_prefs`, whose initializer asks it for a path.
    TempDir m_dir;
    Preferences m_prefs{m_dir.file(QStringLiteral("prefs.json"))};
    QWidget m_window;
    QPushButton* m_below = nullptr;
    int m_clicks = 0;
    // Bare file names in the order offered; the length also numbers the saved files.
    QStringList m_offered;
};

// Follows one show-to-dismiss cycle. The label pointer found after the first show is reused after
// the update, so the message must change in place rather than in a rebuilt card.
TEST_F(ReaderShareTest, TheProgressCardHoldsTheWindowUntilDismissed) {
    auto progress = readerExportProgress(&m_window);
    EXPECT_FALSE(progress->shown());
    progress->show(QStringLiteral("جارٍ تجهيز السورة…"));
    ASSERT_TRUE(progress->shown());
    QWidget* scrim = progress->widget();
    ASSERT_NE(scrim, nullptr);
    EXPECT_EQ(scrim->geometry(), m_window.rect()) << "over the whole window";
    auto* label = scrim->findChild<QLabel*>(QStringLiteral("exportProgressMessage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("جارٍ تجهيز السورة…"));
    progress->update(QStringLiteral("جارٍ تجهيز الصفحة ٢ من ٤…"));
    EXPECT_EQ(label->text(), QStringLiteral("جارٍ تجهيز الصفحة ٢ من ٤…"));
    progress->show(QStringLiteral("again"));
    EXPECT_EQ(m_window.findChildren<QWidget*>(QStringLiteral("exportProgressOverlay")).size(), 1)
        << "a second show only changes the message";

    // A click where the control is lands on the scrim.
    const QPoint at = m_below->geometry().center();
    // `childAt` returns the deepest widget at the point, which may be the card or something inside
    // it, hence the ancestor check next. The point is (299, 399), about the middle of the window.
    QWidget* hit = m_window.childAt(at);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == scrim || scrim->isAncestorOf(hit)) << "the scrim is on top";
    // The simulated click goes straight to the widget it is given, so the hit test above must pick
    // the target, and the point is mapped into that widget's coordinates.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&m_window, at));
    EXPECT_EQ(m_clicks, 0);

    progress->dismiss();
    EXPECT_FALSE(progress->shown());
    // No event loop runs here, so pending deferred deletions are delivered by hand before the
    // overlays are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.findChildren<QWidget*>(QStringLiteral("exportProgressOverlay")).isEmpty());
    EXPECT_EQ(m_window.childAt(at), m_below) << "the window is usable again";
}

// The first picture share, with no look stored, opens the studio even for
// "share a picture"; once a look is stored the picture goes at once, in the
// shape that suits the subject, under the ayah's name.
TEST_F(ReaderShareTest, TheFirstPictureOpensTheStudioThenPicturesGoAtOnce) {
    // The share takes the palette by reference and keeps running across its waits, so the palette
    // is held for the whole test.
    const MushafPalette& palette = MushafPalettes::defaultLight();
    testing_support::Running<void> first(shareAyahCard(&m_window, std::nullopt, false, QStringLiteral("message"),
                                                       palette, QStringLiteral("الفاتحة-2"), typeset()));
    MushafCardStudio* studio = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (studio = m_window.findChild<MushafCardStudio*>()); }, 3000));
    EXPECT_TRUE(m_offered.isEmpty());
    EXPECT_EQ(studio->options().backgroundId, MushafCardStudio::defaults().backgroundId)
        << "the studio starts from its own look";
    EXPECT_EQ(studio->options().dim, MushafCardStudio::defaults().dim);
    // The task completes when the sheet closes. Nothing was exported, so no look has been stored
    // by this first share.
    SheetRoute::of(studio)->close();
    first.wait(3000);

    MushafCardOptions stored = MushafCardStudio::defaults();
    // Differs from the square expected below, which shows that the quick share does not take its
    // shape from the stored look.
    stored.shape = MushafCardShape::story;
    stored.backgroundId = std::nullopt;
    // Serves as the marker that the studio opened at the end has read the stored look.
    stored.dim = 0.2;
    saveMushafCardOptions(m_prefs, stored);
    testing_support::Running<void> quick(shareAyahCard(&m_window, std::nullopt, false, QStringLiteral("message"),
                                                       palette, QStringLiteral("الفاتحة-2"), typeset()));
    quick.wait(20000);
    EXPECT_EQ(m_window.findChild<MushafCardStudio*>(), nullptr) << "no studio this time";
    ASSERT_EQ(m_offered, QStringList{QStringLiteral("الفاتحة-2.png")});
    QFile saved(m_dir.file(QStringLiteral("saved-1")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The format is detected from the bytes, as the saved file name has no extension.
    const QImage card = QImage::fromData(saved.readAll());
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card.width(), card.height()) << "the suggested square, not the stored story shape";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.findChildren<QWidget*>(QStringLiteral("exportProgressOverlay")).isEmpty())
        << "the progress card went before the hand-off";

    // Asked for the studio, it opens with the stored look.
    testing_support::Running<void> customise(shareAyahCard(&m_window, std::nullopt, true, QStringLiteral("message"),
                                                           palette, QStringLiteral("الفاتحة-2"), typeset()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (studio = m_window.findChild<MushafCardStudio*>()); }, 3000));
    EXPECT_EQ(studio->options().dim, 0.2);
    SheetRoute::of(studio)->close();
    customise.wait(3000);
}
