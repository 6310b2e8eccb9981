/*
 * Runs the export end to end in a real window with an overlay host, a reader widget and folders of
 * its own. The save dialog is replaced by a chooser that records the path, title and file bytes it
 * was offered, then answers with a chosen path or a cancel. Tests await the coroutine, or start it
 * and act as the user meanwhile, and judge by the recorded offers, the toast, the files left
 * behind and the overlay. Paths, chooser, asset root and toast are global, so they are reset after
 * each test.
 */
#include "features/adhkar_export/adhkar_reader_pdf_export.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar_export/adhkar_bundled_pdf.h"
#include "features/adhkar_export/adhkar_reader_pdf_service.h"
#include "platform/assets/asset_bundle.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "platform/paths/app_paths.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/kept_renders.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

const QString kTasbih = QStringLiteral("سبحان الله وبحمده");

// All entries are alike, so the number of pages depends on their count alone. The default category
// is not the ready-made book's, so these contexts are drawn.
AdhkarReaderPdfExportContext contextOf(int entries, const QString& category = QStringLiteral("cat_sabah")) {
    AdhkarReaderPdfExportContext c;
    c.title = QStringLiteral("أذكار الصباح");
    c.categoryId = category;
    for (int i = 0; i < entries; ++i) {
        AdhkarReaderPdfEntry e;
        e.text = kTasbih;
        e.repeatCount = 3;
        c.entries.push_back(e);
    }
    return c;
}

// What the save dialog was shown: the file as it stood then.
struct Offered {
    QString path;
    QString title;
    // Copied while the chooser runs, because the export deletes the file once sharing has ended.
    QByteArray bytes;
};

class AdhkarPdfExportTest : public ::testing::Test {
protected:
    // The fonts serve the whole process, so loading them once covers every test of the suite.
    static void SetUpTestSuite() {
        AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets");
        ensureExportFontsLoaded();
    }
    void SetUp() override {
        // A folder of this test's own, so tempFiles() sees nothing but what its exports wrote.
        AppPaths::setOverride(AppPaths::Kind::temporary, m_temp.file(QStringLiteral("tmp")));
        AppPaths::setOverride(AppPaths::Kind::documents, m_temp.file(QStringLiteral("docs")));
        ShareSheet::setSaveLocationChooser([this](QWidget*, const QString& suggested, const QString& title) {
            Offered offered{suggested, title, {}};
            // The share sheet reads the temporary file before it asks.
            const QString source = QDir(AppPaths::temporary()).filePath(QFileInfo(suggested).fileName());
            QFile f(source);
            // If the file cannot be opened, the bytes stay empty and the tests that look for a PDF
            // in them fail.
            if (f.open(QIODevice::ReadOnly)) offered.bytes = f.readAll();
            m_offered.push_back(offered);
            // An empty path stands for a cancelled dialog, so a test plays a cancel by clearing
            // m_answer.
            return m_answer.isEmpty() ? QString() : m_temp.file(m_answer);
        });
        m_window.resize(480, 900);
        applyAppTheme(lightTheme(), &m_window);
        // Needed before any export: without a host no preparing overlay is shown, and the overlay
        // checks would have nothing to find.
        OverlayHost::attach(&m_window);
        // The window is the parent and deletes the reader, so tear down leaves it alone.
        m_reader = new QWidget(&m_window);
        m_reader->resize(480, 900);
        m_window.show();
    }
    void TearDown() override {
        // The chooser captures this fixture, or locals of a test, and must not outlive them.
        ShareSheet::setSaveLocationChooser({});
        AppPaths::setOverride(AppPaths::Kind::temporary, {});
        AppPaths::setOverride(AppPaths::Kind::documents, {});
        AssetBundle::setRootFolder({});
        // A toast left standing would give its text to the next test's toastText().
        if (auto t = AppToast::current()) t->remove();
    }
    // Reads the message from the accessible name; a toast that is gone, or no longer mounted,
    // gives an empty string.
    QString toastText() const {
        auto t = AppToast::current();
        return t && t->isMounted() ? t->widget()->accessibleName() : QString();
    }
    QStringList tempFiles() const {
        return QDir(m_temp.file(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
    // Removed from the overlay, the layer is hidden at once and deleted later.
    bool overlayShown() const {
        // Looked up by object name, since the overlay's class is private to the export's source
        // file. Being found is not enough, because a removed layer can still be waiting for
        // deletion.
        for (QWidget* w : m_window.findChildren<QWidget*>(QStringLiteral("adhkar-pdf-preparing")))
            if (w->isVisible()) return true;
        return false;
    }

    TempDir m_temp;
    QWidget m_window;
    QWidget* m_reader = nullptr;
    QList<Offered> m_offered;
    QString m_answer = QStringLiteral("saved.pdf");
};

}  // namespace

TEST_F(AdhkarPdfExportTest, OneEntryExportsAtOnceSharesThenDeletesTheFile) {
    // The wait is longer than the default because a PDF is really drawn here.
    awaitTask(showAdhkarReaderPdfScopeSheet(m_reader, contextOf(1)), 30000);
    EXPECT_EQ(m_window.findChild<SheetRoute*>(), nullptr);  // no sheet for one scope
    ASSERT_EQ(m_offered.size(), 1);
    const QString name = QFileInfo(m_offered[0].path).fileName();
    // The time in the name changes with each run, so only its being digits is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^adhkar-أذكار-الصباح-[0-9]+\\.pdf$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(m_offered[0].title, QStringLiteral("أذكار الصباح"));
    ASSERT_TRUE(m_offered[0].bytes.startsWith("%PDF-"));
    // The space after "Page" matters: it keeps the "/Type /Pages" node of the page tree out of the
    // count.
    EXPECT_EQ(m_offered[0].bytes.count("/Type /Page "), 1);
    // Saved where the user chose, and the temporary file is gone.
    QFile saved(m_temp.file(QStringLiteral("saved.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file must equal the temporary one byte for byte.
    EXPECT_EQ(saved.readAll(), m_offered[0].bytes);
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_FALSE(overlayShown());
}

TEST_F(AdhkarPdfExportTest, CancellingTheSaveStillDeletesTheTemporaryFile) {
    // Makes the chooser return an empty path, as a cancelled dialog does.
    m_answer.clear();
    awaitTask(exportAdhkarReaderPdf(m_reader, contextOf(2), AdhkarReaderPdfScope::session), 30000);
    ASSERT_EQ(m_offered.size(), 1);
    EXPECT_EQ(m_offered[0].bytes.count("/Type /Page "), 1);  // two short entries share a page
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(m_temp.file(QStringLiteral("saved.pdf"))));
}

TEST_F(AdhkarPdfExportTest, RefusalsAndFailuresSayWhyAndCloseTheOverlay) {
    // Nothing in the reader: no sheet, no overlay.
    awaitTask(showAdhkarReaderPdfScopeSheet(m_reader, contextOf(0)));
    EXPECT_EQ(toastText(), AdhkarPdfExportText::nothingToExport);

    // More than the limit: refused before drawing.
    awaitTask(exportAdhkarReaderPdf(m_reader, contextOf(351), AdhkarReaderPdfScope::session));
    // 351 is one above kAdhkarPdfMaxEntries. The text differs from the toast before it, so an old
    // toast cannot satisfy the check.
    EXPECT_EQ(toastText(), AdhkarPdfExportText::tooLarge);
    EXPECT_FALSE(overlayShown());

    // The whole collection turns out empty.
    AdhkarReaderPdfExportContext emptyBook = contextOf(2);
    emptyBook.collectionId = QStringLiteral("hisn");
    emptyBook.loadFullCollection = []() -> QCoro::Task<QList<AdhkarReaderPdfEntry>> { co_return {}; };
    awaitTask(exportAdhkarReaderPdf(m_reader, emptyBook, AdhkarReaderPdfScope::fullCollection));
    // The reader holds two entries, so this refusal can only come from the loaded list being
    // empty.
    EXPECT_EQ(toastText(), AdhkarPdfExportText::nothingToExport);

    // Loading the collection fails.
    AdhkarReaderPdfExportContext broken = emptyBook;
    broken.loadFullCollection = []() -> QCoro::Task<QList<AdhkarReaderPdfEntry>> {
        throw StateError(QStringLiteral("database is closed"));
        // Never reached, but it makes the lambda a coroutine, so the error is carried by the task
        // and comes out where the export awaits it.
        co_return {};
    };
    awaitTask(exportAdhkarReaderPdf(m_reader, broken, AdhkarReaderPdfScope::fullCollection));
    EXPECT_EQ(toastText(), AdhkarPdfExportText::failed);

    // The temporary folder cannot take the file (a file stands in its place).
    m_temp.write(QStringLiteral("blocked"), "not a folder");
    AppPaths::setOverride(AppPaths::Kind::temporary, m_temp.file(QStringLiteral("blocked")));
    awaitTask(exportAdhkarReaderPdf(m_reader, contextOf(1), AdhkarReaderPdfScope::current), 30000);
    EXPECT_EQ(toastText(), AdhkarPdfExportText::failed);
    EXPECT_FALSE(overlayShown());
    // None of the cases above got as far as the share sheet.
    EXPECT_TRUE(m_offered.isEmpty());
}

TEST_F(AdhkarPdfExportTest, TheOverlayHoldsInputWhileTheFileIsPrepared) {
    bool sawOverlay = false;
    bool escapeKeptIt = false;
    // Replaces the fixture's chooser to note whether the overlay is still up when the save dialog
    // would open; the empty answer cancels the save. It captures locals by reference, so the
    // export is waited for before the test ends.
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString&, const QString&) {
        sawOverlay = overlayShown();  // already closed when the sheet opens
        return QString();
    });
    // Held at the end of the first frame, the export cannot go on until
    // the input has been tried.
    FrameScheduler::instance().holdForTesting(true);
    // Starts the export without blocking, so the test can send input while the export waits for
    // the end of the frame.
    testing_support::Running<void> running(
        exportAdhkarReaderPdf(m_reader, contextOf(1), AdhkarReaderPdfScope::current));
    ASSERT_SOON(overlayShown());
    QWidget* overlay = m_window.findChild<QWidget*>(QStringLiteral("adhkar-pdf-preparing"));
    kept_renders::keep(overlay->grab().toImage(), QStringLiteral("i52"), QStringLiteral("preparing_overlay_light"));
    QTest::keyClick(overlay, Qt::Key_Escape);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    // Read before the frame is released, because the export closes the overlay itself once it goes
    // on.
    escapeKeptIt = overlayShown();
    FrameScheduler::instance().holdForTesting(false);
    // The callback was queued while the scheduler was held, so it is run by hand to let the export
    // continue.
    FrameScheduler::instance().runPending(FrameScheduler::Kind::endOfFrame);
    running.wait(30000);
    EXPECT_TRUE(escapeKeptIt);
    // False means that the overlay had gone before the chooser was asked.
    EXPECT_FALSE(sawOverlay);
    EXPECT_FALSE(overlayShown());
}

TEST_F(AdhkarPdfExportTest, TheSheetOffersTheScopesAndTheChoiceIsExported) {
    AdhkarReaderPdfExportContext c = contextOf(3);
    // An entry in the middle, so exporting the current one by mistake would give a single entry
    // and fail the page check below.
    c.currentIndex = 1;
    c.collectionId = QStringLiteral("hisn");
    c.collectionTitle = QStringLiteral("حصن المسلم");
    // More than the three entries held, which is what brings the full collection into the sheet.
    c.collectionEntryCount = 12;
    // The sheet waits for a choice, so the coroutine has to run alongside the test that makes it.
    testing_support::Running<void> running(showAdhkarReaderPdfScopeSheet(m_reader, c));
    AdhkarPdfScopePicker* picker = nullptr;
    // The picker exists only after the sheet has called its builder, hence the polling.
    ASSERT_SOON((picker = m_window.findChild<AdhkarPdfScopePicker*>()) != nullptr);
    ASSERT_TRUE(picker->rowFor(AdhkarReaderPdfScope::current));
    ASSERT_TRUE(picker->rowFor(AdhkarReaderPdfScope::session));
    ASSERT_TRUE(picker->rowFor(AdhkarReaderPdfScope::fullCollection));
    ASSERT_SOON(picker->isVisible());
    QTest::qWait(350);  // only so the picture shows the sheet at rest
    kept_renders::keep(m_window.grab().toImage(), QStringLiteral("i52"), QStringLiteral("scope_sheet_light"));
    // The keyboard reaches the rows: Tab to the second, Space chooses it.
    QWidget* session = picker->rowFor(AdhkarReaderPdfScope::session);
    session->setFocus();
    // The key press sets off the picker's callback, which closes the sheet with the scope as its
    // result and lets the export go on.
    QTest::keyClick(session, Qt::Key_Space);
    running.wait(30000);
    ASSERT_EQ(m_offered.size(), 1);
    // All three entries, not the one on screen.
    const int sessionPages = AdhkarPdfPages(AdhkarReaderPdfDocument{c.title, c.entries, false}, {}, {}).count();
    // With a single page the count could not tell the whole session from one entry.
    ASSERT_GE(sessionPages, 2);
    EXPECT_EQ(m_offered[0].bytes.count("/Type /Page "), sessionPages);
    // The session keeps the reader's title even though a collection title is set.
    EXPECT_EQ(m_offered[0].title, QStringLiteral("أذكار الصباح"));
}

TEST_F(AdhkarPdfExportTest, TheReadyMadeBookIsSharedWhenInstalledAndDrawnWhenNot) {
    // Installed: a fixture file stands for the shipped book.
    QByteArray book("%PDF-1.4\n% fixture standing for the ready-made dua book\n");
    // The padding takes the fixture past the shortest length that load() accepts.
    book.append(QByteArray(1100, ' '));
    m_temp.write(QStringLiteral("bundle/") + AdhkarBundledPdf::kAssetName, book);
    // Makes the asset lookup find the fixture; tear down puts the root back.
    AssetBundle::setRootFolder(m_temp.file(QStringLiteral("bundle")));
    awaitTask(
        exportAdhkarReaderPdf(m_reader, contextOf(50, AdhkarBundledPdf::kCategoryId), AdhkarReaderPdfScope::session));
    ASSERT_EQ(m_offered.size(), 1);
    // Equal bytes show that the file was passed on as it is and nothing was drawn.
    EXPECT_EQ(m_offered[0].bytes, book);
    EXPECT_EQ(m_offered[0].title, AdhkarBundledPdf::kShareTitle);
    // The file name is built from the share title, its spaces turned into hyphens, and not from
    // the reader's title.
    EXPECT_TRUE(QFileInfo(m_offered[0].path).fileName().startsWith(QStringLiteral("adhkar-من-جوامع-دعاء-النبي-")));

    // Too short to be the book: not used.
    m_temp.write(QStringLiteral("bundle/") + AdhkarBundledPdf::kAssetName, "%PDF-1.4 short");
    // The data starts like a PDF, so it is refused for its length alone.
    EXPECT_FALSE(awaitTask(AdhkarBundledPdf::load()).has_value());
    // Not installed at all: not used either; the book is then drawn.
    QFile::remove(m_temp.file(QStringLiteral("bundle/") + AdhkarBundledPdf::kAssetName));
    // A missing file gives an empty result and no exception, which is the case where the export
    // goes on to draw the entries.
    EXPECT_FALSE(awaitTask(AdhkarBundledPdf::load()).has_value());
}
