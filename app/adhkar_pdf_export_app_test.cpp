/*
 * Drives the assembled app from an opened adhkar category to a saved PDF, using real mouse and key
 * events. A chooser installed on ShareSheet stands in for the save dialog and records what it is
 * offered, so the checks rest on that record and on the files on disk. The reader is found through
 * the router, its menu opens the scope picker, and the row chosen there starts the export. Each
 * sheet has to be gone before the next is opened, because the picker is looked up by type in the
 * window.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "features/adhkar_export/adhkar_reader_pdf_export.h"
#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "platform/paths/app_paths.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

namespace {

// Returns null while no menu is visible, so callers can poll it; hidden overlays still in the
// widget tree are passed over.
GlassMenuOverlay* shownMenu(const AssembledApp& app) {
    for (GlassMenuOverlay* m : app.window().findChildren<GlassMenuOverlay*>())
        if (m->isVisible()) return m;
    return nullptr;
}

constexpr const char* kShots = "i52";

// Null whenever the current page is of another type, which lets it serve as a wait condition right
// after a push.
AdhkarV2ReaderScreen* readerOn(AssembledApp& app) {
    auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
    return page ? page->reader() : nullptr;
}

// The reader's "more" menu, by mouse: the PDF row.
bool choosePdfFromMenu(AssembledApp& app, AdhkarV2ReaderScreen* reader) {
    QWidget* more = reader->menuButton()->button();
    // The reader is laid out before its button can open anything.
    if (!AssembledApp::waitFor([&] { return more->isVisible() && !more->size().isEmpty(); }, 4000)) return false;
    AssembledApp::pump(100);
    // The click goes to the centre of the button, which is why an empty size had to be ruled out
    // first.
    QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
    GlassMenuOverlay* menu = nullptr;
    if (!AssembledApp::waitFor([&] { return (menu = shownMenu(app)) != nullptr; }, 4000)) return false;
    AssembledApp::pump(260);
    // The rows follow the reader's actions; the PDF one by its id, whichever
    // language the menu was written in.
    const QList<AdhkarV2MenuAction>& actions = reader->menuButton()->actions();
    // Rows are matched to actions by index, so differing counts would make the pairing
    // meaningless. The label comparison below then confirms that both lists agree at the chosen
    // index.
    if (actions.size() != menu->rows().size()) return false;
    int row = -1;
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i].id == QStringLiteral("share:pdf") && menu->rows()[i].label == actions[i].label) row = i;
    if (row < 0) return false;
    // The click goes to the overlay itself at the row's rectangle, since the rows are data of the
    // menu and not widgets of their own.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center().toPoint());
    return true;
}

}  // namespace

// A collections category opened as the home cards open it, its PDF export
// offered, a scope chosen with the keyboard, the file built from the
// shipped adhkar and handed to the save dialog, and the temporary copy gone.
TEST(AdhkarPdfExportApp, CategoryPageExportsItsAdhkarThroughTheSaveDialog) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();

    // What the chooser saw on one call. The bytes are copied during the call because the temporary
    // file is deleted afterwards.
    struct Offered {
        QString name;
        QString title;
        QByteArray bytes;
        QString folder;
    };
    QList<Offered> offered;
    // Runs in place of the save dialog. The temporary copy is found by the suggested file name,
    // and the returned path in the test's own folder is where the export gets saved. If the copy
    // can't be opened the bytes stay empty, which the "%PDF-" check later reports.
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString& suggested, const QString& title) {
        QFile f(QDir(AppPaths::temporary()).filePath(QFileInfo(suggested).fileName()));
        offered.push_back({QFileInfo(suggested).fileName(), title,
                           f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                           QFileInfo(suggested).absolutePath()});
        return app.scope.dir.file(QStringLiteral("saved.pdf"));
    });
    // The chooser holds references to locals of this test, so it is cleared on every way out, a
    // failed ASSERT included. Being declared after `app` and `offered`, this guard is destroyed
    // before them.
    struct Restore {
        ~Restore() { ShareSheet::setSaveLocationChooser({}); }
    } restore;

    ASSERT_TRUE(
        app.router().push(QStringLiteral("/adhkar/v2/category"),
                          QVariantMap{{QStringLiteral("categoryId"), QStringLiteral("cat_sabah")},
                                      {QStringLiteral("title"), QStringLiteral("أذكار الصباح")},
                                      {QStringLiteral("collectionId"), QStringLiteral("morning_evening_adhkar")},
                                      {QStringLiteral("collectionTitleAr"), QStringLiteral("أذكار الصباح والمساء")}}));
    AdhkarV2ReaderScreen* page = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (page = readerOn(app)) != nullptr; }, 8000));
    // The reader holds the category's adhkar as the shipped database has them.
    const auto context = page->exportContext();
    const auto entries =
        awaitTask(Registry::instance().find<AdhkarV2Repository>().getEntriesForCategory(QStringLiteral("cat_sabah")));
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(context.entries.size(), entries.size());
    // Only the first 20 characters are compared, enough to show that both lists start with the
    // same dhikr.
    EXPECT_EQ(context.entries.first().text.left(20), entries.first().textAr.left(20));
    // Checked here because the count is dereferenced below to decide which rows to expect.
    ASSERT_TRUE(context.collectionEntryCount.has_value());

    ASSERT_TRUE(choosePdfFromMenu(app, page));
    AdhkarPdfScopePicker* picker = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (picker = app.window().findChild<AdhkarPdfScopePicker*>()) && picker->isVisible(); }, 4000));
    EXPECT_TRUE(picker->rowFor(AdhkarReaderPdfScope::current));
    EXPECT_TRUE(picker->rowFor(AdhkarReaderPdfScope::session));
    // The full collection is a choice of its own only when it holds more than this category: 50
    // entries against 30 give the row, 30 against 30 do not.
    EXPECT_EQ(picker->rowFor(AdhkarReaderPdfScope::fullCollection) != nullptr,
              *context.collectionEntryCount > context.entries.size());
    AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("app_scope_sheet_ar_light"));

    // Escape closes the sheet and nothing is exported.
    QTest::keyClick(picker->rowFor(AdhkarReaderPdfScope::session), Qt::Key_Escape);
    // Waiting for the route to leave the tree also keeps the next lookup from finding the picker
    // of a sheet that is still closing.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.window().findChild<SheetRoute*>() == nullptr; }, 4000));
    EXPECT_TRUE(offered.isEmpty());

    // The sheet opens again over the same page after the language and the
    // theme change under it; its texts stay Arabic, right to left.
    const auto reopen = [&](const QString& shot) {
        // The page is looked up again on each opening, so no pointer from before a language or
        // theme change is used.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return (page = readerOn(app)) != nullptr; }, 8000));
        AssembledApp::pump(300);
        ASSERT_TRUE(choosePdfFromMenu(app, page));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (picker = app.window().findChild<AdhkarPdfScopePicker*>()) && picker->isVisible(); }, 4000));
        EXPECT_EQ(picker->layoutDirection(), Qt::RightToLeft);
        AssembledApp::pump(400);
        app.keep(QString::fromLatin1(kShots), shot);
    };
    const auto dismiss = [&] {
        QTest::keyClick(picker->rowFor(AdhkarReaderPdfScope::session), Qt::Key_Escape);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return app.window().findChild<SheetRoute*>() == nullptr; }, 4000));
    };
    // Puts Arabic back even when an assertion ends the test while English is active.
    struct RestoreLanguage {
        AssembledApp& app;
        ~RestoreLanguage() { app.chooseLanguage(QLocale(QLocale::Arabic)); }
    } restoreLanguage{app};
    app.chooseLanguage(QLocale(QLocale::English));
    // Shows that the switch reached the pages, so the right-to-left picker checked next is not
    // just following the app's direction.
    EXPECT_EQ(app.router().layoutDirection(), Qt::LeftToRight);
    // An ASSERT inside a lambda leaves only the lambda; this wrapper is what stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(reopen(QStringLiteral("app_scope_sheet_en_light")));
    ASSERT_NO_FATAL_FAILURE(dismiss());
    app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("dark"));
    ASSERT_NO_FATAL_FAILURE(reopen(QStringLiteral("app_scope_sheet_en_dark")));
    ASSERT_NO_FATAL_FAILURE(dismiss());
    app.chooseLanguage(QLocale(QLocale::Arabic));
    // This sheet is left open on purpose: the Space key below is sent to a row of its picker.
    ASSERT_NO_FATAL_FAILURE(reopen(QStringLiteral("app_scope_sheet_ar_dark")));
    EXPECT_TRUE(offered.isEmpty());

    // Space on the session row exports all of the page's adhkar.
    QWidget* session = picker->rowFor(AdhkarReaderPdfScope::session);
    session->setFocus();
    QTest::keyClick(session, Qt::Key_Space);
    // Building the document takes far longer than opening a sheet, hence the limit of a minute.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !offered.isEmpty(); }, 60000));
    const Offered& file = offered.first();
    EXPECT_TRUE(file.name.startsWith(QStringLiteral("adhkar-أذكار-الصباح-"))) << file.name.toStdString();
    EXPECT_EQ(file.title, QStringLiteral("أذكار الصباح"));
    // The save dialog opens in the user's documents folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(file.folder, QDir(documents.isEmpty() ? QDir::homePath() : documents).absolutePath());
    ASSERT_TRUE(file.bytes.startsWith("%PDF-"));
    // The trailing space matters: without it the page tree's "/Type /Pages" would be counted too.
    EXPECT_GE(file.bytes.count("/Type /Page "), 2);
    EXPECT_TRUE(file.bytes.contains("/Author <FEFF0053006100620065006C0075006E0065>"));
    // The chooser is called while the temporary copy still exists, so its removal has to be waited
    // for and not checked at once.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return QDir(AppPaths::temporary()).entryList({QStringLiteral("adhkar-*.pdf")}, QDir::Files).isEmpty(); },
        4000));
    // Equal sizes show that the copy at the chosen path is as long as the one read inside the
    // chooser.
    EXPECT_EQ(QFileInfo(app.scope.dir.file(QStringLiteral("saved.pdf"))).size(), file.bytes.size());
}
