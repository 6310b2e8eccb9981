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
#include "features/quran_base/widgets/tray_fa_button.h"
#include "features/quran/view/page/mushaf_page.h"
#include "data/database/store_writes.h"
#include "platform/base/write_faults.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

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

QString noteHint(AyahActionCarouselOverlay* tray) {
    QWidget* sheet = tray->notesSheet();
    auto* hint = sheet ? sheet->findChild<QLabel*>(QStringLiteral("tray-notes-hint")) : nullptr;
    return hint ? hint->text() : QString();
}

// The line under the note tells the truth about the disk: while the disk
// refuses the note it says the note is not on disk yet, and once the kept
// note is written (by the next key, or by the store's retry with no key
// at all) it says again that the note saves itself.
TEST_F(AyahKeepingApp, TheNoteSaysWhileTheDiskRefusesIt) {
    const int ayah = number;
    awaitTask(QuranNotesRepository::instance().saveNote(surah, ayah, QString()));
    QPlainTextEdit* editor = openNoteEditor(tray);
    ASSERT_TRUE(editor);
    const QString saving = QCoreApplication::translate("AyahTrayCards", "تُحفظ الملاحظة تلقائيًا");
    const QString owed = QCoreApplication::translate(
        "AyahTrayCards", "لم تُحفظ الملاحظة على القرص بعد؛ تبقى ما دام البرنامج مفتوحًا وتُحفظ حين يقبلها القرص");
    EXPECT_EQ(noteHint(tray), saving);
    // Each key is one transaction on the file: what a key costs, measured.
    QElapsedTimer keys;
    keys.start();
    constexpr int kKeys = 40;
    for (int i = 0; i < kKeys; ++i) typeKey(editor, QStringLiteral("س"));
    std::printf("[measure] a note key with its save: %.2f ms\n", double(keys.nsecsElapsed()) / 1e6 / kKeys);
    EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(QString(kKeys, QChar(u'س'))));
    const QString notes = app.scope.dir.file(QStringLiteral("documents/quran_notes.db"));
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err);
        {
            const write_faults::FullDiskScope full(QFileInfo(notes).absolutePath(), err);
            typeKey(editor, QStringLiteral("ن"));
            AssembledApp::pump(50);
            EXPECT_EQ(noteHint(tray), owed);
            typeKey(editor, QStringLiteral("و"));
            AssembledApp::pump(50);
            EXPECT_EQ(noteHint(tray), owed);
            if (err == ENOSPC) app.keep(QStringLiteral("ayah_keeping"), QStringLiteral("note_not_on_disk"));
        }
        if (err == ENOSPC) {
            typeKey(editor, QStringLiteral("ر"));
        } else {
            // No key: the store's retry writes it, and the line follows.
            StoreWrites::flushAll();
        }
        EXPECT_TRUE(AssembledApp::waitFor([&] { return noteHint(tray) == saving; }, 3000))
            << noteHint(tray).toStdString();
        EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(editor->toPlainText()));
        EXPECT_FALSE(QuranNotesRepository::instance().owesWrites());
    }
}

// A paste that would make the note longer than the sheet lays out at once
// is cut where the note reaches its length, the line under it says so,
// and the window answers within a frame's budget. A note longer than that
// from before is not cut.
TEST_F(AyahKeepingApp, ALongPasteIsCutAndSaid) {
    const int ayah = number;
    constexpr int kLongest = 20000;
    QPlainTextEdit* editor = openNoteEditor(tray);
    ASSERT_TRUE(editor);
    const QString before = QStringLiteral("ملاحظة ");
    editor->setPlainText(before);
    editor->moveCursor(QTextCursor::End);
    AssembledApp::pump(100);
    // Letters of two code units each, so a cut that split one would show.
    QString book;
    for (int i = 0; i < 150000; ++i) book += (i % 50 == 49) ? QStringLiteral(" ") : QString::fromUcs4(U"\U0001D400", 1);
    QApplication::clipboard()->setText(book);
    QElapsedTimer took;
    took.start();
    pasteKey(editor);
    const qint64 pasteMs = took.elapsed();
    took.restart();
    AssembledApp::pump(0);
    const qint64 layoutMs = took.elapsed();
    std::printf("[measure] a paste cut to %d characters: paste %lld ms, then the next turn %lld ms\n", kLongest,
                static_cast<long long>(pasteMs), static_cast<long long>(layoutMs));
    const QString text = editor->toPlainText();
    EXPECT_LE(text.size(), kLongest);
    EXPECT_GE(text.size(), kLongest - 1);
    EXPECT_TRUE(text.startsWith(before + book.left(100)));
    EXPECT_FALSE(text.back().isHighSurrogate());
    EXPECT_EQ(noteHint(tray),
              QCoreApplication::translate("AyahTrayCards", "تتسع الملاحظة لـ %1 حرف، فتُرك ما زاد من اللصق")
                  .arg(QLocale().toString(kLongest)));
    AssembledApp::pump(100);
    app.keep(QStringLiteral("ayah_keeping"), QStringLiteral("note_paste_cut"));
    EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(text.trimmed()));
    // Generous for a loaded machine; what it guards against took seconds.
    EXPECT_LT(pasteMs + layoutMs, 1000);

    // A paste into a full note adds nothing and cuts nothing there.
    pasteKey(editor);
    AssembledApp::pump(50);
    EXPECT_EQ(editor->toPlainText(), text);

    // A longer note kept from before opens and saves whole.
    tray->notesSheet()->close();
    AssembledApp::pump(50);
    const QString older = QString(kLongest + 500, QChar(u'م'));
    tray->noteChanged(older);
    editor = openNoteEditor(tray);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->toPlainText(), older);
    editor->moveCursor(QTextCursor::End);
    typeKey(editor, QStringLiteral("!"));
    AssembledApp::pump(50);
    EXPECT_EQ(storedNote(surah, ayah), std::optional<QString>(older + u'!'));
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
