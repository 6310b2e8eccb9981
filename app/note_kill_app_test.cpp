// A note typed into the assembled program and the program killed (SIGKILL,
// nothing run at the end): every character typed 50 ms or more before the
// kill is in the notes store when it is opened again. The program runs in a
// child process of this test, which types into the ayah's note and says the
// time of each key; the parent kills it at a chosen time after a key.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"

#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/temp_dir.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace {
namespace note_kills {

constexpr const char* kChildVariable = "SABELUNE_NOTE_KILL_CHILD";
constexpr int kKeys = 24;         // typed by the child, one every kKeyEveryMs
constexpr int kKeyEveryMs = 20;   // a quick typist
constexpr int kKillAfterKey = 8;  // the key the kill is timed from
const QString kLetters = QStringLiteral("بسماللهالرحمنالرحيمالحمد");

// The one clock both processes read: the system's monotonic one.
qint64 nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The program as the user has it, the tray open on an ayah of page 50 and
// its note sheet open; it types one key every kKeyEveryMs, saying the time
// of each as it sends it, and waits to be killed (ending by itself should
// no one come).
TEST(NoteKillChild, TypesIntoTheNoteUntilKilled) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs as a child process only";
    AssembledApp app{AssembledApp::Options{.windowSize = {1280, 860}}};
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    MushafAyahRegionRef ayah;
    AyahActionCarouselOverlay* tray = openReaderTrayOnPage50(app, &ayah);
    ASSERT_TRUE(tray);
    tray->openNotesSheet();
    AssembledApp::pump(30);
    QWidget* sheet = tray->notesSheet();
    auto* editor = sheet ? sheet->findChild<QPlainTextEdit*>(QStringLiteral("tray-notes-editor")) : nullptr;
    ASSERT_TRUE(editor);
    editor->setFocus();
    say(QStringLiteral("ready %1 %2 %3").arg(AppPaths::documents()).arg(ayah->surah).arg(ayah->ayah));
    // Several children start at once; each types when its parent is ready
    // to time it.
    const QString go = qEnvironmentVariable(kChildVariable);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return QFileInfo::exists(go); }, 60000)) << "no word to type";
    for (int i = 0; i < kKeys; ++i) {
        const QString text(kLetters.at(i));
        say(QStringLiteral("key %1 %2").arg(i).arg(nowUs()));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &release);
        AssembledApp::pump(kKeyEveryMs);
    }
    AssembledApp::pump(10000);
    ADD_FAILURE() << "no kill came";
}

struct KillRun {
    int delayMs = 0;       // after key kKillAfterKey
    qsizetype owed = 0;    // keys typed 50 ms or more before the kill
    qsizetype typed = 0;   // keys the child said it sent
    qsizetype stored = 0;  // characters in the store afterwards
    bool prefix = false;   // what is stored is what was typed, from the start
    bool whole = false;    // the store passes its integrity check
};

// A child started in a folder of its own (its profile, left behind by the
// kill, goes with it); it comes to its note and waits for the word to type.
class Child {
public:
    Child() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), m_home.file(QStringLiteral("go")));
        env.insert(QStringLiteral("TMPDIR"), m_home.path());
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=NoteKillChild.TypesIntoTheNoteUntilKilled")});
    }
    ~Child() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Tells the child to type and kills it `delayMs` after its key
    // kKillAfterKey; none when it did not come that far.
    std::optional<KillRun> typeAndKill(int delayMs) {
        static const QRegularExpression ready(QStringLiteral("^ready (\\S+) (\\d+) (\\d+)$"),
                                              QRegularExpression::MultilineOption);
        static const QRegularExpression timed(QStringLiteral("^key (\\d+) (\\d+)$"),
                                              QRegularExpression::MultilineOption);
        const qint64 giveUp = nowUs() + 60'000'000;
        while (!ready.match(QString::fromUtf8(m_seen)).hasMatch() && nowUs() < giveUp &&
               m_process.state() != QProcess::NotRunning)
            read(20);
        m_home.write(QStringLiteral("go"), "1");
        qint64 killAt = 0;
        qint64 killedAt = 0;
        while (!killedAt && nowUs() < giveUp && m_process.state() == QProcess::Running) {
            if (!killAt) {
                read(5);
                for (auto m = timed.globalMatch(QString::fromUtf8(m_seen)); m.hasNext();) {
                    const auto key = m.next();
                    if (key.captured(1).toInt() == kKillAfterKey)
                        killAt = key.captured(2).toLongLong() + delayMs * 1000LL;
                }
                continue;
            }
            // The last stretch is waited out here, not in the event loop,
            // for a kill on time to the millisecond.
            const qint64 left = killAt - nowUs();
            if (left > 2000) {
                read(1);
                continue;
            }
            if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
            ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
            killedAt = nowUs();
        }
        m_process.waitForFinished(10000);
        m_seen += m_process.readAllStandardOutput();
        const QString text = QString::fromUtf8(m_seen);
        const auto where = ready.match(text);
        if (!killedAt || !where.hasMatch()) return std::nullopt;

        KillRun run;
        run.delayMs = delayMs;
        for (auto m = timed.globalMatch(text); m.hasNext();) {
            const auto key = m.next();
            ++run.typed;
            if (key.captured(2).toLongLong() <= killedAt - 50'000) run.owed = key.captured(1).toInt() + 1;
        }
        auto db = SqliteDatabase::open(where.captured(1) + QStringLiteral("/quran_notes.db"));
        const SqlRows rows = db->rawQuery(QStringLiteral("SELECT note FROM ayah_notes WHERE surah = ? AND ayah = ?"),
                                          {where.captured(2).toInt(), where.captured(3).toInt()});
        const QString stored = rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("note")).toString();
        run.whole = db->rawQuery(QStringLiteral("PRAGMA integrity_check"))
                        .first()
                        .value(QStringLiteral("integrity_check"))
                        .toString() == QStringLiteral("ok");
        db->close();
        run.stored = stored.size();
        run.prefix = kLetters.left(run.typed).startsWith(stored);
        return run;
    }
    QString output() { return QString::fromUtf8(m_seen + m_process.readAllStandardError()); }

private:
    void read(int ms) {
        m_process.waitForReadyRead(ms);
        m_seen += m_process.readAllStandardOutput();
    }

    TempDir m_home;
    QProcess m_process;
    QByteArray m_seen;
};

// Twenty kills, at 0 to 300 ms after a key, while keys still come: none
// loses a character typed 50 ms or more before it, and the store reads
// whole every time.
TEST(NoteKills, NothingTypedFiftyMillisecondsBeforeAKillIsLost) {
    if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "the parent of the child runs";
    constexpr int kDelaysMs[] = {0, 25, 50, 75, 100, 150, 200, 300};
    constexpr int kRuns = 20;
    int whole = 0;
    QStringList lines;
    // Started a few at a time: a child starting is most of a run's cost,
    // and the ones started wait, idle, for their turn to type.
    constexpr int kAtOnce = 4;
    for (int first = 0; first < kRuns; first += kAtOnce) {
        std::vector<std::unique_ptr<Child>> children;
        for (int i = first; i < std::min(kRuns, first + kAtOnce); ++i) children.push_back(std::make_unique<Child>());
        for (int i = first; i < std::min(kRuns, first + kAtOnce); ++i) {
            Child& child = *children[i - first];
            const int delay = kDelaysMs[i % std::size(kDelaysMs)];
            SCOPED_TRACE(testing::Message() << "run " << i << ", killed " << delay << " ms after a key");
            const std::optional<KillRun> run = child.typeAndKill(delay);
            ASSERT_TRUE(run) << "the child did not come to its keys:\n" << child.output().toStdString();
            EXPECT_TRUE(run->prefix) << "the store holds what was not typed";
            EXPECT_TRUE(run->whole);
            EXPECT_GE(run->stored, run->owed) << child.output().toStdString();
            if (run->prefix && run->whole && run->stored >= run->owed) ++whole;
            lines << QStringLiteral("%1 ms: %2 typed, %3 owed, %4 stored")
                         .arg(delay)
                         .arg(run->typed)
                         .arg(run->owed)
                         .arg(run->stored);
        }
    }
    std::printf("note kills: %d of %d lost nothing typed 50 ms before the kill\n  %s\n", whole, kRuns,
                lines.join(QStringLiteral("\n  ")).toUtf8().constData());
    EXPECT_EQ(whole, kRuns);
}

}  // namespace note_kills
}  // namespace
