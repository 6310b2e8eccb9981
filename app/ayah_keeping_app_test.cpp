// What the user keeps on an ayah, in the assembled program: a bookmark made
// on a full disk stays for the run and the user is told; the note is
// stored while it is typed, whole whatever was pasted into it, and a paste
// of an empty clipboard changes nothing.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_taps.h"

#include "app/user_notice_toasts.h"
#include "ui/widgets/app_toast.h"
#include "data/quran/mushaf_bookmarks.h"
#include "data/quran/quran_notes_repository.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/view/page/mushaf_page.h"
#include "platform/base/write_faults.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The program started with the reader on page 50 and the tray open on an
// ayah of it.
class AyahKeepingApp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.untilHome());
        app.firstFrame();
        MushafAyahRegionRef ayah;
        tray = openReaderTrayOnPage50(app, &ayah);
        ASSERT_TRUE(tray);
        surah = ayah->surah;
        number = ayah->ayah;
    }

    AssembledApp app{AssembledApp::Options{.windowSize = {1280, 860}}};
    AyahActionCarouselOverlay* tray = nullptr;
    int surah = 0;
    int number = 0;  // of the ayah in its surah
};

QString shownToast() {
    const auto entry = AppToast::current();
    return entry && entry->widget() ? entry->widget()->accessibleName() : QString();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<QString> storedNote(int surah, int ayah) {
    return awaitTask(QuranNotesRepository::instance().getNote(surah, ayah));
}

// The tray's note sheet opened, its editor focused; none when it did not
// come.
QPlainTextEdit* openNoteEditor(AyahActionCarouselOverlay* tray) {
    tray->openNotesSheet();
    AssembledApp::pump(30);
    QWidget* sheet = tray->notesSheet();
    auto* editor = sheet ? sheet->findChild<QPlainTextEdit*>(QStringLiteral("tray-notes-editor")) : nullptr;
    if (editor) editor->setFocus();
    return editor;
}

// A key as the keyboard gives it, with the text it carries.
void typeKey(QWidget* target, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void pasteKey(QWidget* target) { QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); }

// A full disk under the settings: the bookmark is made all the same, the
// user is told it is not on disk, the program goes on, and the next write
// that gets through stores it.
TEST_F(AyahKeepingApp, ABookmarkOnAFullDiskIsKeptAndTheUserIsTold) {
    const QString id = mushaf_bookmarks::ayahId(surah, number);
    const QString prefsFile = app.scope.prefs.filePath();
    auto* bookmark = tray->findChild<TrayFaButton*>(QStringLiteral("tray-rail-bookmark"));
    ASSERT_TRUE(bookmark);
    {
        const write_faults::FullDiskScope full(QFileInfo(prefsFile).absolutePath());
        QTest::mouseClick(bookmark, Qt::LeftButton);
        EXPECT_TRUE(AyahBookmarkStore::instance().contains(surah, number));
        EXPECT_TRUE(tray->config().bookmarked);
        EXPECT_TRUE(
            AssembledApp::waitFor([] { return shownToast() == userNoticeText(user_notice::Kind::diskFull); }, 3000))
            << shownToast().toStdString();
        EXPECT_FALSE(fileBytes(prefsFile).contains(id.toUtf8()));
        app.keep(QStringLiteral("ayah_keeping"), QStringLiteral("bookmark_disk_full"));
    }
    // Still running: the next change is saved, and the bookmark with it.
    app.chooseTheme(QStringLiteral("dark"));
    EXPECT_TRUE(fileBytes(prefsFile).contains(id.toUtf8()));
    EXPECT_TRUE(AyahBookmarkStore::instance().contains(surah, number));
}

// The note is stored while it is typed: a steady typist's text reaches the
// store before they pause, and all of it shortly after the last key,
// without the sheet being closed.
TEST_F(AyahKeepingApp, TheNoteIsStoredWhileItIsTyped) {
    const int ayah = number;
    awaitTask(QuranNotesRepository::instance().saveNote(surah, ayah, QString()));
    QPointer<QPlainTextEdit> editor = openNoteEditor(tray);
    ASSERT_TRUE(editor);

    // A key every 100 ms for 1.2 s: never a pause long enough to wait for.
    const QString typed = QStringLiteral("تدبر في الآية");
    bool storedWhileTyping = false;
    for (const QChar c : typed) {
        ASSERT_TRUE(editor) << "the note sheet went away while typing";
        typeKey(editor, QString(c));
        AssembledApp::pump(100);
        const std::optional<QString> now = storedNote(surah, ayah);
        if (now && !now->isEmpty() && typed.startsWith(*now) && now->size() < typed.size()) storedWhileTyping = true;
    }
    EXPECT_TRUE(storedWhileTyping) << "nothing was stored until typing stopped";
    AssembledApp::pump(250);
    EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(typed));
    EXPECT_TRUE(tray->notesSheet()) << "the sheet was closed";

    // Typed and closed at once: the close stores it.
    ASSERT_TRUE(editor) << "the note sheet went away";
    typeKey(editor, QStringLiteral("!"));
    tray->notesSheet()->close();
    EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(typed + u'!'));

    // Typed and the program ended at once, its widgets going first as the
    // host ends it (Exit, the end of a session, SIGTERM and SIGINT alike).
    editor = openNoteEditor(tray);
    ASSERT_TRUE(editor);
    editor->moveCursor(QTextCursor::End);
    typeKey(editor, QStringLiteral("؟"));
    delete app.root();
    EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(typed + QStringLiteral("!؟")));
}

// What reaches the note from the clipboard: nothing from an empty one, and
// text with control characters whole but for the NUL, which no store keeps.
TEST_F(AyahKeepingApp, PastesIntoTheNoteKeepWhatWasThere) {
    const int ayah = number;
    QPlainTextEdit* editor = openNoteEditor(tray);
    ASSERT_TRUE(editor);
    editor->setPlainText(QStringLiteral("ملاحظة سابقة"));
    editor->moveCursor(QTextCursor::End);
    AssembledApp::pump(300);

    struct Case {
        const char* name;
        std::function<void()> fill;  // what the clipboard holds
        QString stored;              // the note in the editor and the store after the paste
    };
    const QString before = QStringLiteral("ملاحظة سابقة");
    const QString pasted =
        QStringLiteral(" أول") + QChar(0) + QStringLiteral("ثان\tثالث") + QChar(0x1) + QStringLiteral("رابع");
    const Case cases[] = {
        {"an empty clipboard", [] { QApplication::clipboard()->clear(); }, before},
        // What an empty clipboard gives under X11: data with no format.
        {"data with no format", [] { QApplication::clipboard()->setMimeData(new QMimeData); }, before},
        {"mime data without text",
         [] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("application/x-other"), QByteArray("x"));
             QApplication::clipboard()->setMimeData(data);
         },
         before},
        {"text with control characters", [&] { QApplication::clipboard()->setText(pasted); },
         before + QStringLiteral(" أولثان\tثالث") + QChar(0x1) + QStringLiteral("رابع")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        pasteKey(editor);
        AssembledApp::pump(300);
        EXPECT_EQ(editor->toPlainText(), c.stored);
        EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(c.stored));
        EXPECT_TRUE(tray->notesSheet()) << "the sheet went away";
    }
}

}  // namespace
