/*
 * Starts the real program offscreen on temporary profiles that have been damaged in a known way,
 * and checks that it reaches the home screen with the user's data intact. Each table row pairs a
 * damage step, run on the files before the program starts, with a check step run once the shell is
 * up. The fixture owns the window, the engine, the start-up task and the copied assets, and can
 * quit and start again on the same folders. Several checks read the files directly, so what is on
 * disk can be told apart from what the program holds in memory. Services must end before the
 * engine does.
 */
#include "app/sabelune_app.h"
#include "core/services/appearance_settings.h"
#include "app/router.h"
#include "app/splash_screen.h"
#include "app/startup_steps.h"
#include "app/user_notice_toasts.h"
#include "app/test_support/app_scope.h"
#include "core/l10n/app_language.h"
#include "ui/widgets/app_toast.h"
#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/settings_controller.h"
#include "data/adhkar/adhkar_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "data/database/damaged_store.h"
#include "data/database/database_helper.h"
#include "data/khatma/khatma_repository.h"
#include "data/quran/quran_notes_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/shell/shell_screen.h"
#include "features/whats_new/whats_new_gate.h"
#include "features/whats_new/whats_new_sheet.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/engine/engine.h"
#include "platform/paths/app_paths.h"
#include "platform/base/write_faults.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/kept_renders.h"
#include "testing/temp_dir.h"
#include "testing/zone_scope.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <chrono>
#include <functional>
#include <limits>

#include <sys/stat.h>

// The assembled program (real start-up steps, real registry, offscreen)
// started on profiles damaged as a user's disk or another program might
// leave them: each start must reach the home screen and keep what the user
// had.
namespace {

// Declared ahead because the fixture takes a pointer to it as its test parameter, while its own
// functions take the fixture.
struct Profile;

// The members are public because the table's lambdas, which are not part of the class, drive the
// fixture through them. A test has one set of folders, one window and one toast log, and these
// live on through restart(); the engine, the start-up task and the application are replaced.
class DamagedProfile : public ::testing::TestWithParam<const Profile*> {
public:
    // The file behind scope.prefs. Rows also open short-lived Preferences objects on this path, to
    // prepare the file before the start or to see what has reached it afterwards.
    QString prefsPath() const { return scope.prefs.filePath(); }
    QString support() const { return scope.dir.file(QStringLiteral("support")); }
    QString databases() const { return scope.dir.file(QStringLiteral("documents/databases")); }
    QString assets() const { return m_data.file(QStringLiteral("assets")); }
    // The notes store's path, its folder made.
    QString notesStore() const {
        const QString path = scope.dir.file(QStringLiteral("documents/quran_notes.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        return path;
    }

    // The settings a user has after some use, saved the way the program
    // saves them (so the last good copy is beside the file).
    void writeUserSettings() {
        Preferences p(prefsPath());
        p.setBool(QStringLiteral("onboarding_complete"), true);
        // The theme, the dhuhr offset and the city are the three values expectUserSettings looks
        // for, so a change here has to be made there too.
        p.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
        p.setInt(QStringLiteral("offset_dhuhr"), 2);
        p.setString(QStringLiteral("selected_city_code"), QStringLiteral("LY.TRIPOLI"));
        // Rows that need the start to write the settings remove this key first, then wait for it
        // to appear in the file again.
        p.setInt(QStringLiteral("tawkit_db_asset_version"), 7);
    }
    // The scope starts every test with the release notes read; a profile
    // that puts something else where the settings file goes has no
    // settings at all, that record included.
    void dropSeededSettings() {
        // The backup has to go as well: with a good copy beside it, a settings file that cannot be
        // read is restored, and the rows that call this want the case with nothing to restore
        // from.
        QFile::remove(prefsPath());
        QFile::remove(scope.prefs.backupPath());
    }
    // Onboarding is also known from its marker, which outlives the settings.
    void writeOnboardingMarker() {
        // A failed ASSERT leaves only this function, not the row's damage step that called it. The
        // test body therefore looks at HasFatalFailure() before it starts the program.
        QDir().mkpath(support());
        QFile f(support() + QStringLiteral("/onboarding_complete.marker"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1");
    }
    // Creates the missing parent folders, which some rows use on purpose: writing to "<settings
    // path>/theirs.txt" makes a folder where the settings file belongs. That works only when no
    // file has that name, so those rows remove the file first. Truncating matters when the new
    // bytes are fewer than the old, as otherwise the old tail would remain.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A file that cannot be opened and an empty one both give an empty array. Rows that go on to
    // cut or overwrite a large database assert its size first, so a failed read stops them there.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The text of the toast on screen at this moment, or an empty string when there is none.
    // Toasts queue, so callers that expect a certain one poll this with waitFor instead of reading
    // it once.
    QString toast() const {
        const auto entry = AppToast::current();
        return entry && entry->widget() ? entry->widget()->accessibleName() : QString();
    }
    // isVisibleTo() asks whether the label would show if the window did, so a label under a hidden
    // page does not count even though findChildren() returns it. The text must match exactly.
    bool shows(const QString& text) const {
        for (const QLabel* label : m_window.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&m_window) && label->text() == text) return true;
        }
        return false;
    }
    // The stored value of `key` as written in the file, read without the store.
    QString rawValue(const QString& key) const {
        // Returns up to 90 bytes starting at the quoted key, with runs of white space reduced to
        // one space. The piece holds the key itself and may run into the next entry, so callers
        // look for a value inside it and do not compare the whole. A missing key gives an empty
        // string, in which no value is found.
        const QByteArray bytes = readFile(prefsPath());
        const int at = bytes.indexOf("\"" + key.toUtf8() + "\"");
        return at < 0 ? QString() : QString::fromUtf8(bytes.mid(at, 90)).simplified();
    }

    // Gives the test its own assets, so that a row can delete or cut a file without touching the
    // source tree. The part of the path after the source folder is kept with its leading slash:
    // "/d/assets/data/tawkit.db" with "/d/assets" taken off leaves "/data/tawkit.db", which is
    // added to assets(). QFile::copy does not overwrite, so this runs once per test, before the
    // row's damage.
    void copyData() {
        const QString from = qEnvironmentVariable("SABELUNE_DATA_DIR") + QStringLiteral("/assets");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = assets() + source.mid(from.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
        }
    }

    // Starts the program as the host does and waits for its first frame and
    // for the shell.
    bool start() {
        user_notice::resetForTesting();
        // The bundle's root is the folder that contains "assets", while the engine project below
        // is given the assets folder itself. Both lead to the test's copy.
        AssetBundle::setRootFolder(m_data.path());
        MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));
        m_engine = std::make_unique<HostEngine>(EngineProject{assets(), QString(), {}});
        delete m_window.layout();  // a second start's root takes the first's place
        // A widget holds one layout at a time, so the new one can take its place only once the old
        // one is deleted. On the first start layout() is null and the delete does nothing.
        auto* layout = new QVBoxLayout(&m_window);
        // The watch begins before the start-up steps run, so that a notice raised while they run
        // is counted as well.
        watchToasts();
        // Set before the steps run, so that the root widget lands inside m_window, which is where
        // the search for the application looks afterwards.
        m_engine->onRootWidget([layout](QWidget* root) { layout->addWidget(root); });
        m_window.resize(1200, 800);
        m_window.show();
        StartupSteps steps = desktopStartupSteps(*m_engine);
        steps.installAppPaths = [] {};  // keep the test's folders
        m_startUp = std::make_unique<testing_support::Running<void>>(runStartup(steps));
        // The wait is bounded at 20 seconds and its outcome is not looked at here. What decides is
        // whether the application widget is in the window; without it there is no router to ask
        // and the start has failed.
        m_startUp->wait(20000);
        m_app = m_window.findChild<SabeluneApp*>();
        if (!m_app) return false;
        m_engine->frameRendered();
        // Polls until the router's current page is the shell, for up to 15 seconds. Any other
        // page, such as one shown ahead of the home screen, makes the start fail, and the test
        // then prints the router's path.
        return AppScope::waitFor([&] { return qobject_cast<ShellScreen*>(m_app->router().currentPage()) != nullptr; },
                                 15000);
    }
    // Quits as the program does (what is kept is written as the services
    // go) and starts again on the same profile, as the user's next start.
    bool restart() {
        // The order matters: the widgets go first because they use the services, then the services
        // while the engine still exists, then the start-up task and the engine. The bundled
        // databases are closed last, so the next start opens its files afresh. References to
        // controllers taken before this call are no longer valid and must be looked up again.
        delete m_app;
        // TearDown() deletes m_app too, so a pointer left in place here would be deleted twice if
        // the next start did not get as far as finding a new application.
        m_app = nullptr;
        AppScope::endServices();
        m_startUp.reset();
        m_engine.reset();
        closeBundledDatabasesForTesting();
        return start();
    }
    // How many times a toast saying `text` came up, over every start.
    int toastsShown(const QString& text) const { return static_cast<int>(m_toastsShown.count(text)); }
    // The window as the user sees it, toast included, for looking at.
    void render(const QString& name) {
        AppScope::pump(600);  // the toast's entrance
        // Twice the window's size with a device pixel ratio of 2: a window of 1200 by 800 is drawn
        // into 2400 by 1600 pixels, with its layout unchanged and its text sharper.
        QImage image(m_window.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        m_window.render(&image);
        kept_renders::keep(image, QStringLiteral("damaged_profile"), name);
    }
    // How many colours the window shows: a black or blank window has one or two.
    int distinctColours() {
        AppScope::pump(300);
        // Scaling down to 300 by 200 leaves 60,000 pixels to look at. The default scaling picks
        // existing pixels and does not blend neighbours, so it cannot add colours to a window that
        // has only one or two.
        const QImage image = m_window.grab().toImage().scaled(300, 200);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        return static_cast<int>(colours.size());
    }
    // Looked up on each call and null when no controller is registered, so it can be polled during
    // a start and gives the new controller after a restart.
    PrayerTimesController* prayer() const { return Registry::instance().tryFind<PrayerTimesController>(); }
    bool prayerLoaded() const {
        // Ready means that loading has ended, not that there are prayer times. The rows whose
        // prayer database cannot be installed expect true here and an empty todayPrayers.
        return AppScope::waitFor([&] { return prayer() && prayer()->isReady(); }, 15000);
    }

    QWidget* window() { return &m_window; }

    // Each toast is seen as it comes up: they are queued for seconds each,
    // far longer than a look.
    void watchToasts() {
        // A restart comes here with the timer still running; the connection made on the first
        // start goes on serving, so no second one is added.
        if (m_toastWatch.isActive()) return;
        // The timer fires only while events are processed. That is why checks on the number of
        // toasts pump the event loop first: 300 ms leave room for about 20 looks at this interval.
        m_toastWatch.setInterval(15);
        QObject::connect(&m_toastWatch, &QTimer::timeout, [this] {
            const auto entry = AppToast::current();
            QWidget* shown = entry ? entry->widget() : nullptr;
            // The same toast is met on many ticks in a row and is logged on the first of them
            // only. A later toast is another widget and so gets its own entry, even when its text
            // is the same.
            if (!shown || shown == m_lastToast) return;
            m_lastToast = shown;
            m_toastsShown.append(shown->accessibleName());
        });
        m_toastWatch.start();
    }

    void TearDown() override {
        // The full disk is lifted first, so that what the services write as they end meets a disk
        // that accepts writes. This also runs after a failed start, when m_app may be null and the
        // delete does nothing.
        fault.reset();
        delete m_app;
        AppScope::endServices();  // while the engine is still there, as the program does
        m_engine.reset();
        AssetBundle::setRootFolder(QString());
        MpvAudioPlayer::setAudioOutput(QString());
    }

    // Members are built in this order and destroyed in reverse, so the zone is set before the
    // folders, the scope and the window exist and outlives them. The window in turn goes before
    // the scope and the folders that its contents use.
    ZoneScope zone{"UTC"};
    TempDir m_data;
    AppScope scope;
    QWidget m_window;
    std::unique_ptr<HostEngine> m_engine;
    std::unique_ptr<testing_support::Running<void>> m_startUp;
    // Found inside m_window and not created here. It is deleted by hand so that it goes before the
    // services; Qt takes a deleted widget out of its parent, so the window does not delete it
    // again.
    SabeluneApp* m_app = nullptr;
    QTimer m_toastWatch;
    // A QPointer becomes null when the toast is destroyed. With a plain pointer, a new toast
    // created at the same address would be taken for the one already logged.
    QPointer<QWidget> m_lastToast;
    QStringList m_toastsShown;
    // A full disk under the whole profile, for the profiles that need one.
    std::unique_ptr<write_faults::FullDiskScope> fault;
};

// Has no profile and starts no program: the notice's text follows from the load problem and the
// language in use alone.
class DamagedProfileEnglish : public ::testing::Test {};

// The name becomes part of the test's name and of the kept picture's name, so it must be unique
// and made of letters, digits and underscores. The damage step runs after the assets are copied
// and before any start; the check step runs with the shell on screen.
struct Profile {
    const char* name;
    std::function<void(DamagedProfile&)> damage;
    std::function<void(DamagedProfile&)> check;
};

// The profile table's steps reach the fixture itself: a cast to a class
// the fixture is not would be undefined behaviour.
using ProfileAccess = DamagedProfile;

ProfileAccess& as(DamagedProfile& t) { return t; }

// Lists files only, by name without their folder. A folder that was moved aside does not appear
// here, so the row that expects one makes its own listing.
QStringList corruptCopies(const QString& prefsPath) {
    return QDir(QFileInfo(prefsPath).absolutePath())
        .entryList({QFileInfo(prefsPath).fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
}

// Reads through the scope's store and not from the file, so it shows the values the program is
// running on. It holds only for rows that called writeUserSettings().
void expectUserSettings(ProfileAccess& t) {
    Preferences& p = t.scope.prefs;
    EXPECT_EQ(prefs::readString(p, QStringLiteral("theme_mode")), QStringLiteral("dark"));
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("offset_dhuhr")), 2);
    EXPECT_EQ(prefs::readString(p, QStringLiteral("selected_city_code")), QStringLiteral("LY.TRIPOLI"));
}

// The database a store keeps in the profile, read without the program.
QString storedValue(const QString& path, const QString& sql) {
    // Opens a connection of its own for each query, so it sees what has been committed to the file
    // and none of the changes the program only keeps in memory. The result is the first column of
    // the first row, or an empty string when there are no rows.
    const SqlRows rows = SqliteDatabase::open(path)->rawQuery(sql);
    return rows.isEmpty() ? QString() : rows.first().first().toString();
}

// Five taps on a disk that refuses writes are shown and kept, the user is
// told once which store and why, nothing is thrown away uncaught, and the
// first tap once the disk takes writes again stores the newest count.
void tasbihOnARefusingDisk(ProfileAccess& t, int err) {
    // The numbers in order: 20 is stored as the base, five taps on the refusing disk show 25 while
    // the file still says 20, and one more tap after the fault stores 26. That last write carries
    // the newest count, so the five refused taps are not lost.
    auto& adhkar = Registry::instance().find<AdhkarController>();
    awaitTask(adhkar.ready());
    adhkar.setTasbihTarget(0);
    adhkar.restoreTasbih(20, 0);
    const QString store = t.databases() + QStringLiteral("/adhkar.db");
    const QString count = QStringLiteral("SELECT v FROM adhkar_state WHERE k = 'tasbih_count'");
    // The base must be in the file before the fault begins. Otherwise a later reading of 20 would
    // not show whether the refused taps had left the file alone.
    ASSERT_TRUE(AppScope::waitFor([&] { return storedValue(store, count) == QStringLiteral("20"); }, 5000));
    DebugCapture log;
    {
        // Lasts until the closing brace and makes writes under the databases folder fail with the
        // given error. The readings of the toast, the counter and the file have to stay inside
        // this block.
        const write_faults::FullDiskScope fault(t.databases(), err);
        for (int i = 0; i < 5; ++i) adhkar.incrementTasbih();
        // ENOSPC leads to the notice about a full disk; the other error used here, EROFS, leads to
        // the one about a refused write.
        const user_notice::Notice told{err == ENOSPC ? user_notice::Kind::diskFull : user_notice::Kind::writeRefused,
                                       user_notice::Store::adhkar};
        EXPECT_TRUE(AppScope::waitFor([&] { return t.toast() == userNoticeText(told); }, 10000))
            << t.toast().toStdString();
        EXPECT_EQ(adhkar.tasbihCount.value(), 25);
        EXPECT_EQ(storedValue(store, count), QStringLiteral("20"));
    }
    EXPECT_GE(log.count(QStringLiteral("[store] change kept in memory")), 1);
    EXPECT_EQ(log.count(QStringLiteral("[uncaught]")), 0);
    adhkar.incrementTasbih();
    EXPECT_TRUE(AppScope::waitFor([&] { return storedValue(store, count) == QStringLiteral("26"); }, 5000))
        << storedValue(store, count).toStdString();
    EXPECT_EQ(storedValue(store, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // Quit and started again: the counter shows 26, and the notice was told once.
    ASSERT_TRUE(t.restart());
    // The services ended in restart(), and the reference taken at the top went with them, so the
    // controller is looked up anew.
    auto& again = Registry::instance().find<AdhkarController>();
    awaitTask(again.ready());
    EXPECT_EQ(again.tasbihCount.value(), 26);
    AppScope::pump(300);
    EXPECT_EQ(
        t.toastsShown(userNoticeText({err == ENOSPC ? user_notice::Kind::diskFull : user_notice::Kind::writeRefused,
                                      user_notice::Store::adhkar})),
        1);
}

// One change of the user's to a store, on a disk that refuses it.
struct RefusedChange {
    // The value none also changes how the other fields are used: the stored text is then a
    // settings key and not SQL, and no integrity check is made.
    user_notice::Store store;      // none: the settings, told without a store
    QString file;                  // the store's file; the fault covers its folder
    // Called with 0 to 6, in that order. Each call must raise the stored figure by exactly one,
    // since the shared steps expect 1, then 6 shown, then 7. It must not hold on to a service
    // found earlier, because the services are replaced by a restart.
    std::function<void(int)> act;  // the i-th change
    QString stored;                // what the file holds of the changes: SQL, or a settings key
    // How many changes the program shows, read through its own store once
    // started again; none: the settings, read from their file.
    std::function<int()> shown = {};
};

// Five changes on a disk that refuses them: the user is told once which
// store and why, nothing is thrown away uncaught, the file keeps what it
// had while the program's reads show all six, and the first change once
// the disk takes writes again brings them to it, the file whole. Quit and started again on the same profile,
// the program shows all seven, and the notice is not told again.
void changesOnARefusingDisk(ProfileAccess& t, int err, const RefusedChange& c) {
    const bool settings = c.store == user_notice::Store::none;
    // Reads the file anew on each call. A settings key that is missing or does not hold a number
    // gives -1, which matches none of the expected figures.
    const auto stored = [&] {
        return settings ? QString::number(prefs::readInt(Preferences(t.prefsPath()), c.stored).value_or(-1))
                        : storedValue(c.file, c.stored);
    };
    // Change 0 goes through on a working disk, so the file starts at 1. Changes 1 to 5 are refused
    // and stay in memory, making 6 shown against 1 stored. Change 6 comes after the fault and
    // brings the file to 7, the five earlier ones included.
    c.act(0);
    ASSERT_TRUE(AppScope::waitFor([&] { return stored() == QStringLiteral("1"); }, 5000)) << stored().toStdString();
    DebugCapture log;
    const user_notice::Notice told{err == ENOSPC ? user_notice::Kind::diskFull : user_notice::Kind::writeRefused,
                                   c.store};
    {
        // The fault covers the folder of the store's file and not just the file, so the journal or
        // part files written beside it are refused as well.
        const write_faults::FullDiskScope fault(QFileInfo(c.file).absolutePath(), err);
        for (int i = 1; i <= 5; ++i) c.act(i);
        EXPECT_TRUE(AppScope::waitFor([&] { return t.toast() == userNoticeText(told); }, 10000))
            << t.toast().toStdString();
        EXPECT_EQ(stored(), QStringLiteral("1"));
        // What the program reads back counts the kept changes.
        if (c.shown) {
            EXPECT_EQ(c.shown(), 6);
        }
    }
    EXPECT_EQ(log.count(QStringLiteral("[uncaught]")), 0);
    c.act(6);
    EXPECT_TRUE(AppScope::waitFor([&] { return stored() == QStringLiteral("7"); }, 5000)) << stored().toStdString();
    if (!settings) {
        EXPECT_EQ(storedValue(c.file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    ASSERT_TRUE(t.restart());
    // The settings have no reader of their own in the table, so for them the file is read again;
    // for the stores the restarted program is asked, which shows that it loaded the changes and
    // does not merely have them on disk.
    EXPECT_EQ(c.shown ? QString::number(c.shown()) : stored(), QStringLiteral("7"));
    AppScope::pump(300);
    EXPECT_EQ(t.toastsShown(userNoticeText(told)), 1);
    // The capture has been running since before the fault, so this second look also covers the
    // quit and the second start.
    EXPECT_EQ(log.count(QStringLiteral("[uncaught]")), 0);
}

// A page turned: each page read counts once a day.
RefusedChange pageTurns(ProfileAccess& t) {
    // The pages run from 200 to 206. They must differ because a page counts once a day: turning
    // the same one seven times would leave the sum at 1. COALESCE turns the sum of an empty log,
    // which is NULL in SQL, into 0.
    return {user_notice::Store::readingStats, t.scope.dir.file(QStringLiteral("documents/reading_stats.db")),
            [](int i) { awaitTask(ReadingStatsRepository::instance().logPageRead(200 + i)); },
            QStringLiteral("SELECT COALESCE(SUM(pages_read), 0) FROM reading_log"),
            [] { return awaitTask(ReadingStatsRepository::instance().getAllTimeTotalPages()); }};
}

// A khatma day credited, on a plan made before the disk filled.
RefusedChange khatmaDays(ProfileAccess& t) {
    auto& khatma = Registry::instance().find<KhatmaRepository>();
    // The plan is made while the row is being built, before the fault begins, so only the credited
    // days are refused. Its 30 ayahs in steps of 10 give three wards, starting at ayahs 1, 11 and
    // 21. The id is copied into the lambdas and stays valid after a restart, unlike the repository
    // reference.
    const qint64 id = awaitTask(khatma.createScopedKhatma(KhatmaNewPlan{
                                    .title = QStringLiteral("ختمة البقرة"),
                                    .scopeKind = KhatmaScopeKind::surah,
                                    .unit = KhatmaUnit::ayah,
                                    .amount = 10,
                                    .wards = KhatmaWards({{2, 1}, {2, 11}, {2, 21}}, {2, 30}),
                                }))
                          .id;
    return {user_notice::Store::khatmaPlans, t.scope.dir.file(QStringLiteral("documents/khatma.db")),
            [id](int i) {
                // The days run from 2026-01-01 to 2026-01-07, one ward each. They all fall in
                // January, so the month's entries number seven at the end and agree with the sum
                // of wards in the SQL.
                awaitTask(Registry::instance().find<KhatmaRepository>().recordDay(
                    id, QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate), 1));
            },
            QStringLiteral("SELECT COALESCE(SUM(wards_done), 0) FROM khatma_days WHERE khatma_id = %1").arg(id),
            [id] {
                // One ward on each of seven days.
                return int(
                    awaitTask(Registry::instance().find<KhatmaRepository>().getMonthEntries(id, 2026, 1)).size());
            }};
}

// A dhikr counted in a collection: one count per entry of the day.
RefusedChange dhikrCounts(ProfileAccess& t) {
    return {user_notice::Store::adhkarProgress, t.scope.dir.file(QStringLiteral("documents/adhkar_v2_user_state.db")),
            [](int i) {
                // This sets a count and does not add to it, so each change uses an entry of its
                // own, from entry-0 to entry-6. Repeating one entry would keep the sum at 1.
                awaitTask(Registry::instance().find<AdhkarV2UserStateRepository>().setDoneCount(
                    QStringLiteral("2026-01-01"), QStringLiteral("entry-%1").arg(i), 1, QStringLiteral("morning")));
            },
            QStringLiteral("SELECT COALESCE(SUM(done_count), 0) FROM adhkar_completion_v3"),
            [] {
                // Adds up the day's counts as the SQL above does, but through the repository, so
                // that counts still held in memory are included.
                int done = 0;
                for (const int count :
                     awaitTask(Registry::instance().find<AdhkarV2UserStateRepository>().loadCompletionForDay(
                         QStringLiteral("2026-01-01"))))
                    done += count;
                return done;
            }};
}

// A setting changed: the minutes added to the asr time.
RefusedChange settingChanges(ProfileAccess& t) {
    // Each change overwrites the same key with i + 1, so change 0 stores 1 and change 6 stores 7.
    // The value itself serves as the figure that the other stores get from a sum.
    return {user_notice::Store::none, t.prefsPath(),
            [&t](int i) { t.scope.prefs.setInt(QStringLiteral("offset_asr"), i + 1); }, QStringLiteral("offset_asr")};
}

// A row of the table: the user's settings, then `change` on a disk that
// refuses it with `err`.
Profile refused(const char* name, RefusedChange (*change)(ProfileAccess&), int err) {
    // The change is built inside the check step because building it may need the running services,
    // as the khatma plan does. As an argument it is complete before changesOnARefusingDisk() sets
    // its fault.
    return {name, [](DamagedProfile& f) { as(f).writeUserSettings(); },
            [change, err](DamagedProfile& f) { changesOnARefusingDisk(as(f), err, change(as(f))); }};
}

// The fixed notice texts in these rows are Arabic, so they hold only while the interface language
// is Arabic; a row that switches it must switch it back. The test parameters point at these
// elements, which last for the whole run.
const Profile kProfiles[] = {
    {"tasbih_on_a_full_disk", [](DamagedProfile& f) { as(f).writeUserSettings(); },
     [](DamagedProfile& f) { tasbihOnARefusingDisk(as(f), ENOSPC); }},
    {"tasbih_on_a_read_only_disk", [](DamagedProfile& f) { as(f).writeUserSettings(); },
     [](DamagedProfile& f) { tasbihOnARefusingDisk(as(f), EROFS); }},
    refused("page_turns_on_a_full_disk", pageTurns, ENOSPC),
    refused("page_turns_on_a_read_only_disk", pageTurns, EROFS),
    refused("khatma_days_on_a_full_disk", khatmaDays, ENOSPC),
    refused("khatma_days_on_a_read_only_disk", khatmaDays, EROFS),
    refused("dhikr_counts_on_a_full_disk", dhikrCounts, ENOSPC),
    refused("dhikr_counts_on_a_read_only_disk", dhikrCounts, EROFS),
    refused("settings_on_a_full_disk", settingChanges, ENOSPC),
    refused("settings_on_a_read_only_disk", settingChanges, EROFS),
    {"note_on_a_full_disk", [](DamagedProfile& f) { as(f).writeUserSettings(); },
     [](DamagedProfile& f) {
         auto& t = as(f);
         auto& notes = QuranNotesRepository::instance();
         const QString store = t.notesStore();
         // One note is stored on a working disk first, which creates the file and its table. The
         // count of 1 below is therefore this note, and the one for surah 4 is shown to be missing
         // from the file.
         awaitTask(notes.saveNote(1, 1, QStringLiteral("قبل")));
         {
             const write_faults::FullDiskScope fault(QFileInfo(store).absolutePath());
             awaitTask(notes.saveNote(4, 1, QStringLiteral("كُتبت والقرص ممتلئ")));
             EXPECT_EQ(awaitTask(notes.getNote(4, 1)), QStringLiteral("كُتبت والقرص ممتلئ"));
             const user_notice::Notice told{user_notice::Kind::diskFull, user_notice::Store::quranNotes};
             EXPECT_TRUE(AppScope::waitFor([&] { return t.toast() == userNoticeText(told); }, 10000))
                 << t.toast().toStdString();
         }
         const QString count = QStringLiteral("SELECT COUNT(*) FROM ayah_notes");
         // The fault is already over here, yet the file still holds one note: the kept one is
         // written along with the next save, not by the disk's recovery alone.
         EXPECT_EQ(storedValue(store, count), QStringLiteral("1"));
         // Saving the same ayah again replaces its note and adds no row, so the step from 1 to 2
         // comes from the kept note for surah 4 reaching the file.
         awaitTask(notes.saveNote(1, 1, QStringLiteral("بعد")));
         EXPECT_EQ(storedValue(store, count), QStringLiteral("2"));
         EXPECT_EQ(storedValue(store, QStringLiteral("SELECT note FROM ayah_notes WHERE surah = 4")),
                   QStringLiteral("كُتبت والقرص ممتلئ"));
         // Quit and started again: both notes read back, the notice told once.
         ASSERT_TRUE(t.restart());
         EXPECT_EQ(awaitTask(QuranNotesRepository::instance().getNote(4, 1)), QStringLiteral("كُتبت والقرص ممتلئ"));
         EXPECT_EQ(awaitTask(QuranNotesRepository::instance().getNote(1, 1)), QStringLiteral("بعد"));
         AppScope::pump(300);
         EXPECT_EQ(t.toastsShown(userNoticeText({user_notice::Kind::diskFull, user_notice::Store::quranNotes})), 1);
     }},

    {"wrong_types",
     [](DamagedProfile& f) {
         auto& t = as(f);
         // The onboarding flag below is text and not a boolean, so the marker is what lets the
         // start go on to the home screen.
         t.writeOnboardingMarker();
         Preferences p(t.prefsPath());
         // Every key read outside the settings store, and a few of its own,
         // with a type the program never writes.
         p.setString(QStringLiteral("onboarding_complete"), QStringLiteral("yes"));
         p.setInt(QStringLiteral("selected_city_code"), 42);
         for (const char* prayer : {"fajr", "shurouq", "dhuhr", "asr", "maghrib", "isha"})
             p.setString(QStringLiteral("offset_") + QLatin1String(prayer), QStringLiteral("+2"));
         p.setString(QStringLiteral("is_location_auto"), QStringLiteral("no"));
         p.setInt(QStringLiteral("calculation_method"), 3);
         p.setString(QStringLiteral("tawkit_db_asset_version"), QStringLiteral("7"));
         p.setString(QStringLiteral("location_access_granted"), QStringLiteral("true"));
         p.setString(QStringLiteral("mac_sidebar_collapsed"), QStringLiteral("1"));
         p.setString(QStringLiteral("second_fajr_offset_checked"), QStringLiteral("done"));
         p.setInt(QStringLiteral("theme_mode"), 2);
         p.setInt(QStringLiteral("custom_notifications"), 5);
         p.setBool(QStringLiteral("tafsir_reader_font_scale"), true);
         p.setString(QStringLiteral("worship_log_removed_v1"), QStringLiteral("x"));
         p.setBool(QStringLiteral("qibla_tile_host"), true);
         p.setString(QStringLiteral("zakat_gold_price"), QStringLiteral("cheap"));
         p.setInt(QStringLiteral("support_api_host"), 8080);
         p.setInt(QStringLiteral("mosques_map_host"), 1);
         p.setBool(QStringLiteral("library_packs_server"), false);
         // Right type, far outside what the pickers offer.
         p.setInt(QStringLiteral("hijri_correction"), std::numeric_limits<qint64>::max());
         // Replaces the "+2" that the loop above gave to asr. The other five prayers thus test a
         // wrong type, and asr tests a number out of range, which the check expects to be limited
         // to -30.
         p.setInt(QStringLiteral("offset_asr"), -100000);
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         auto* settings = Registry::instance().tryFind<SettingsController>();
         ASSERT_NE(settings, nullptr);
         // The largest 64-bit integer was stored for this setting; the program works with 3 in its
         // place.
         EXPECT_EQ(Registry::instance().find<AppearanceSettings>().hijriCorrection.value(), 3);
         EXPECT_EQ(Registry::instance().find<PrayerAlertSettings>().offsetForPrayer(PrayerName::asr), -30);
         // The window shows the home screen, not an empty black one.
         EXPECT_GT(t.distinctColours(), 20);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_TRUE(t.prayer()->todayPrayers.value().has_value());
         // The user's odd values are still there for them to fix.
         EXPECT_TRUE(t.rawValue(QStringLiteral("offset_dhuhr")).contains(QStringLiteral("\"+2\"")));
         // This value was set as a number, but the file's text holds it in quotes, so 5 is looked
         // for as "5". The same goes for the theme below.
         EXPECT_TRUE(t.rawValue(QStringLiteral("custom_notifications")).contains(QStringLiteral("\"5\"")));
         EXPECT_TRUE(t.rawValue(QStringLiteral("theme_mode")).contains(QStringLiteral("\"2\"")));
         // The file itself parses, and values of the wrong type are not a load problem, so no
         // notice is due.
         EXPECT_EQ(t.toast(), QString());
     }},
    {"unparsable_with_good_copy",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         const QByteArray whole = t.readFile(t.prefsPath());
         // The bytes are replaced behind the store's back, so the backup stays as
         // writeUserSettings() left it and can be restored from.
         t.writeFile(t.prefsPath(), whole.left(whole.size() / 2));  // cut short
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         EXPECT_EQ(corruptCopies(t.prefsPath()).size(), 1);
         EXPECT_EQ(t.toast(), QStringLiteral("كان ملف الإعدادات تالفًا، فاستُعيدت آخر نسخة سليمة منه."));
     }},
    {"unparsable_without_copy",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // With both the settings and their backup gone, the onboarding flag is lost too, and only
         // the marker still records it.
         t.writeOnboardingMarker();
         QFile::remove(t.prefsPath() + QStringLiteral(".bak"));
         // The literal is split because E is a hexadecimal digit: written as one piece, "\x7fE"
         // would be read as a single escape and not as the byte 7f followed by the letter.
         t.writeFile(t.prefsPath(), "\x7f"
                                    "ELF garbage");
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         const QStringList aside = corruptCopies(t.prefsPath());
         ASSERT_EQ(aside.size(), 1);
         // The listing gives bare names, so the folder is put in front again. The copy set aside
         // must hold the unreadable bytes exactly as they were found.
         EXPECT_EQ(t.readFile(QFileInfo(t.prefsPath()).absolutePath() + QLatin1Char('/') + aside.first()),
                   QByteArray("\x7f"
                              "ELF garbage"));
         EXPECT_TRUE(t.toast().startsWith(QStringLiteral("كان ملف الإعدادات تالفًا ولا توجد نسخة سليمة منه")));
     }},
    {"folder_in_place",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.dropSeededSettings();
         t.writeOnboardingMarker();
         t.writeFile(t.prefsPath() + QStringLiteral("/theirs.txt"), "kept");
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         EXPECT_TRUE(QFileInfo(t.prefsPath()).isDir());
         EXPECT_EQ(t.readFile(t.prefsPath() + QStringLiteral("/theirs.txt")), QByteArray("kept"));
         // With no good copy to go back to, the folder stays where it is, its contents untouched,
         // and the program runs without being able to save. The row further down with a backup has
         // the opposite outcome.
         EXPECT_FALSE(t.scope.prefs.canSave());
         EXPECT_TRUE(t.toast().startsWith(QStringLiteral("تعذّرت قراءة ملف الإعدادات")));
     }},
    {"link_loop",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.dropSeededSettings();
         t.writeOnboardingMarker();
         // The link points at its own path, so following it never arrives at a file and opening it
         // fails. The two seeded files had to go first, because a link is not created over an
         // existing file.
         ASSERT_TRUE(QFile::link(t.prefsPath(), t.prefsPath()));
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         // Looks at the link itself and does not follow it, which shows that the start neither
         // removed nor replaced it.
         EXPECT_TRUE(QFileInfo(t.prefsPath()).isSymLink());
         EXPECT_TRUE(t.toast().startsWith(QStringLiteral("تعذّرت قراءة ملف الإعدادات")));
         // The same notice over the English shell, for looking at.
         AppLanguage::adopt(QLocale(QLocale::English));
         AppScope::pump(500);
         AppToastOptions options;
         options.duration = std::chrono::seconds(8);
         options.maxLines = std::nullopt;
         AppToast::show(t.window(), preferencesNotice(t.scope.prefs.loadProblem()), faSolid(0xF071), options);
         t.render(QStringLiteral("damaged_profile_link_loop_en"));
         // The language is shared by the whole process, and later tests compare Arabic texts, so
         // it is set back once the picture is taken.
         AppLanguage::adopt(QLocale(QLocale::Arabic));
     }},
    {"folder_in_place_with_good_copy",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // Removes the settings file only; the good copy beside it stays, and that is the
         // difference from the earlier row with a folder.
         ASSERT_TRUE(QFile::remove(t.prefsPath()));
         t.writeFile(t.prefsPath() + QStringLiteral("/theirs.txt"), "kept");
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         EXPECT_TRUE(t.scope.prefs.canSave());
         // A listing of folders, since corruptCopies() reports files only. The folder is moved
         // aside under the same kind of name, which frees the path, so the settings can be
         // restored and saved again.
         const QStringList aside = QDir(QFileInfo(t.prefsPath()).absolutePath())
                                       .entryList({QFileInfo(t.prefsPath()).fileName() + QStringLiteral(".corrupt-*")},
                                                  QDir::Dirs | QDir::NoDotAndDotDot);
         ASSERT_EQ(aside.size(), 1);
         EXPECT_EQ(t.readFile(QFileInfo(t.prefsPath()).absolutePath() + QLatin1Char('/') + aside.first() +
                              QStringLiteral("/theirs.txt")),
                   QByteArray("kept"));
         EXPECT_EQ(t.toast(), QStringLiteral("كان ملف الإعدادات تالفًا، فاستُعيدت آخر نسخة سليمة منه."));
     }},
    {"bad_byte_without_copy",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         t.writeOnboardingMarker();
         QFile::remove(t.prefsPath() + QStringLiteral(".bak"));
         // Saving this extra key writes a fresh backup, so the backup is removed once more below.
         // Otherwise the start would find a good copy and the partial recovery would not be
         // reached.
         Preferences(t.prefsPath()).setString(QStringLiteral("profile_note"), QStringLiteral("Tobruk"));
         QFile::remove(t.prefsPath() + QStringLiteral(".bak"));
         QByteArray bytes = t.readFile(t.prefsPath());
         // The byte ff never occurs in UTF-8. It takes the place of the letter r, so the value
         // stays six bytes long and the structure around it is unchanged: only this one entry
         // cannot be read.
         bytes.replace("Tobruk", "Tob\xffuk");
         t.writeFile(t.prefsPath(), bytes);
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         // Only the entry with the bad byte is given up; the settings around it are read from the
         // damaged file itself.
         EXPECT_FALSE(t.scope.prefs.contains(QStringLiteral("profile_note")));
         EXPECT_EQ(corruptCopies(t.prefsPath()).size(), 1);
         EXPECT_TRUE(t.toast().startsWith(QStringLiteral("كان ملف الإعدادات تالفًا، فاستُعيد منه ما أمكنت قراءته")));
     }},
    {"planted_folder_at_the_part_name",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         Preferences p(t.prefsPath());
         p.remove(QStringLiteral("tawkit_db_asset_version"));  // the database is copied, and that recorded
         p.remove(QStringLiteral("selected_city_code"));       // the start city is chosen, and that saved
         // The inner folder keeps the planted one from being empty, so a plain removal of an empty
         // folder could not clear it out of the way.
         ASSERT_TRUE(QDir().mkpath(t.prefsPath() + QStringLiteral(".part/inner")));
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_TRUE(t.prayer()->todayPrayers.value().has_value());
         EXPECT_EQ(prefs::readInt(t.scope.prefs, QStringLiteral("offset_dhuhr")), 2);
         // The writes went past the folder, which is left as it was.
         EXPECT_TRUE(AppScope::waitFor(
             [&] { return Preferences(t.prefsPath()).contains(QStringLiteral("tawkit_db_asset_version")); }, 5000));
         EXPECT_TRUE(QFileInfo(t.prefsPath() + QStringLiteral(".part/inner")).isDir());
     }},
    {"daily_content_missing",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         QFile::remove(t.assets() + QStringLiteral("/data/daily_content.json"));
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_TRUE(t.prayer()->todayPrayers.value().has_value());
     }},
    {"city_supplement_damaged",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // The text ends inside a key, so it opens like JSON but cannot be parsed.
         t.writeFile(t.assets() + QStringLiteral("/data/city_arabic_supplement.json"), "{\"LY.");
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_TRUE(t.prayer()->todayPrayers.value().has_value());
     }},
    {"prayer_database_asset_missing",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // Without this record the start has to install the database again, which brings it to the
         // missing asset. The next row does the same to make it meet the shortened one.
         Preferences(t.prefsPath()).remove(QStringLiteral("tawkit_db_asset_version"));
         QFile::remove(t.assets() + QStringLiteral("/data/tawkit.db"));
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_FALSE(t.prayer()->todayPrayers.value().has_value());
         // The part without its content says so, and the window tells why.
         EXPECT_TRUE(AppScope::waitFor([&] { return t.shows(QStringLiteral("تعذّر تحميل مواقيت الصلاة")); }, 5000));
         EXPECT_TRUE(AppScope::waitFor(
             [&] { return t.toast() == userNoticeText(user_notice::Kind::prayerDataNotInstalled); }, 5000));
     }},
    {"shipped_prayer_database_damaged",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         Preferences(t.prefsPath()).remove(QStringLiteral("tawkit_db_asset_version"));
         const QString shipped = t.assets() + QStringLiteral("/data/tawkit.db");
         const QByteArray whole = t.readFile(shipped);
         ASSERT_GT(whole.size(), 64 * 1024);
         // SQLite files are made of pages whose size is a power of two, 512 bytes at least. Half
         // of a whole number of pages is a multiple of 256, so the extra 100 bytes put the cut
         // inside a page.
         t.writeFile(shipped, whole.left(whole.size() / 2 + 100));  // cut short
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_FALSE(t.prayer()->todayPrayers.value().has_value());
         EXPECT_TRUE(AppScope::waitFor(
             [&] { return t.toast() == userNoticeText(user_notice::Kind::prayerDataNotInstalled); }, 5000));
         EXPECT_TRUE(t.toast().startsWith(QStringLiteral("تعذّر تجهيز بيانات المواقيت")));
     }},
    {"prayer_database_on_a_full_disk",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // Records the current version, so the start uses the copy placed below and has no reason
         // to install another.
         Preferences(t.prefsPath()).setInt(QStringLiteral("tawkit_db_asset_version"), DatabaseHelper::kAssetVersion);
         // A returning user's whole copy, left in WAL mode by earlier builds.
         const QString copy = t.databases() + QStringLiteral("/tawkit.db");
         t.writeFile(copy, t.readFile(t.assets() + QStringLiteral("/data/tawkit.db")));
         SqliteDatabase::open(copy)->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
         // WAL mode is recorded in the database file and outlasts the connection, which closed at
         // the end of the statement above and took its side files with it. Opening the copy the
         // ordinary way would call for a new -shm file, which the full disk refuses.
         ASSERT_FALSE(QFileInfo::exists(copy + QStringLiteral("-shm")));
         // Kept in the fixture because it has to outlast this step and cover the start and the
         // check. TearDown() lifts it.
         t.fault = std::make_unique<write_faults::FullDiskScope>(t.scope.dir.path());
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_TRUE(t.prayer()->todayPrayers.value().has_value());
         EXPECT_TRUE(t.prayer()->selectedCity.value().has_value());
         // Gives a late notice time to come up before the checks that it did not.
         AppScope::pump(500);
         EXPECT_FALSE(t.shows(QStringLiteral("تعذّر تحميل مواقيت الصلاة")));
         EXPECT_NE(t.toast(), userNoticeText(user_notice::Kind::prayerDataNotInstalled));
         EXPECT_NE(t.toast(), userNoticeText(user_notice::Kind::prayerDataUnreadable));
         const QStringList databases = QDir(t.databases()).entryList({QStringLiteral("tawkit.db*")}, QDir::Files);
         // The pattern also matches side files, part files and copies set aside, so a list with
         // this one name shows that none of them was left behind.
         EXPECT_EQ(databases, QStringList{QStringLiteral("tawkit.db")});
     }},
    {"prayer_database_copy_damaged",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         QByteArray copy = t.readFile(t.assets() + QStringLiteral("/data/tawkit.db"));
         ASSERT_GT(copy.size(), 64 * 1024);
         // Overwrites 32 KiB from the middle and leaves the size and the header as they were. With
         // more than 65,536 bytes, half of the size plus 32,768 still ends within the file, so the
         // replacement cannot make it longer.
         copy.replace(copy.size() / 2, 32 * 1024, QByteArray(32 * 1024, '\xab'));
         t.writeFile(t.databases() + QStringLiteral("/tawkit.db"), copy);
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         EXPECT_TRUE(t.prayerLoaded());
         EXPECT_TRUE(t.prayer()->todayPrayers.value().has_value());
     }},
    {"notes_store_without_its_table",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         const QString notes = t.notesStore();
         // A whole file by its bytes, at the store's version, without the notes' table.
         fixtures::buildDatabase(notes, "CREATE TABLE other (x INTEGER); INSERT INTO other VALUES (1);"
                                        "PRAGMA user_version = " +
                                            QByteArray::number(QuranNotesRepository::kSchemaVersion) + ";");
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         // Asking for the notes opens the store, and this is where the missing table is met and
         // the store rebuilt. The toast is due only after that, so the order of these lines
         // matters.
         EXPECT_TRUE(awaitTask(QuranNotesRepository::instance().getAllNotes()).isEmpty());
         // The last field is the number of notes recovered: 0 here because the file had no table
         // of notes, 3 in the row whose notes can still be read out.
         const user_notice::Notice told{user_notice::Kind::storeRebuilt, user_notice::Store::quranNotes, 0};
         EXPECT_TRUE(AppScope::waitFor([&] { return t.toast() == userNoticeText(told); }, 10000))
             << t.toast().toStdString();
         EXPECT_EQ(damagedCopiesOf(t.notesStore()).size(), 1);
         awaitTask(QuranNotesRepository::instance().saveNote(4, 1, QStringLiteral("جديدة")));
         EXPECT_EQ(awaitTask(QuranNotesRepository::instance().getNote(4, 1)), QStringLiteral("جديدة"));
     }},
    {"notes_store_is_a_folder",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // Writing a file beneath the store's path turns that path into a folder, which cannot be
         // opened as a database.
         t.writeFile(t.notesStore() + QStringLiteral("/left.txt"), "x");
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         awaitTask(QuranNotesRepository::instance().saveNote(4, 1, QStringLiteral("جديدة")));
         EXPECT_EQ(awaitTask(QuranNotesRepository::instance().getNote(4, 1)), QStringLiteral("جديدة"));
         EXPECT_TRUE(QFileInfo(t.notesStore()).isFile());
         const user_notice::Notice told{user_notice::Kind::storeRebuilt, user_notice::Store::quranNotes, 0};
         EXPECT_TRUE(AppScope::waitFor([&] { return t.toast() == userNoticeText(told); }, 10000))
             << t.toast().toStdString();
         const QStringList aside =
             QFileInfo(t.notesStore())
                 .absoluteDir()
                 .entryList({QStringLiteral("quran_notes.db.damaged-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
         EXPECT_EQ(aside.size(), 1);
     }},
    {"notes_store_damaged",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         const QString notes = t.notesStore();
         fixtures::buildDatabase(notes, R"sql(
             CREATE TABLE ayah_notes (surah INTEGER NOT NULL, ayah INTEGER NOT NULL, note TEXT NOT NULL DEFAULT '',
               updated_at INTEGER NOT NULL, PRIMARY KEY (surah, ayah));
             INSERT INTO ayah_notes VALUES (1, 1, 'فاتحة الكتاب', 1), (2, 255, 'آية الكرسي', 2), (112, 1, 'الإخلاص', 3);
             PRAGMA user_version = 2;)sql");
         QByteArray bytes = t.readFile(notes);
         // A SQLite file starts with a 100-byte header, and without it the file is not recognised
         // as a database. The pages after it are untouched, so the three notes are still there to
         // be recovered.
         bytes.replace(0, 100, QByteArray(100, '\0'));  // the header lost
         t.writeFile(notes, bytes);
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         // The store opens when the notes are first asked for, as the
         // reader's tray and the saved-notes screen do.
         const QList<AyahNote> notes = awaitTask(QuranNotesRepository::instance().getAllNotes());
         EXPECT_EQ(notes, (QList<AyahNote>{{1, 1, QStringLiteral("فاتحة الكتاب")},
                                           {2, 255, QStringLiteral("آية الكرسي")},
                                           {112, 1, QStringLiteral("الإخلاص")}}));
         const user_notice::Notice told{user_notice::Kind::storeRebuilt, user_notice::Store::quranNotes, 3};
         EXPECT_TRUE(AppScope::waitFor([&] { return t.toast() == userNoticeText(told); }, 10000))
             << t.toast().toStdString();
         EXPECT_TRUE(t.toast().startsWith(
             QStringLiteral("كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه ")));
         EXPECT_EQ(damagedCopiesOf(t.scope.dir.file(QStringLiteral("documents/quran_notes.db"))).size(), 1);
         // A new note is kept.
         awaitTask(QuranNotesRepository::instance().saveNote(3, 255, QStringLiteral("جديدة")));
         EXPECT_EQ(awaitTask(QuranNotesRepository::instance().getNote(3, 255)), QStringLiteral("جديدة"));
     }},
    {"adhkar_store_damaged",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // Marks the shipped content as already installed at this version, so that the start has
         // no reason to put a fresh copy over the one prepared below.
         Preferences(t.prefsPath())
             .setInt(QString::fromLatin1(AdhkarRepository::kAssetVersionKey), AdhkarRepository::kAssetVersion);
         // The shipped copy with the user's tasbih in it, then a stretch
         // of its content pages overwritten.
         const QString copy = t.databases() + QStringLiteral("/adhkar.db");
         t.writeFile(copy, t.readFile(t.assets() + QStringLiteral("/data/adhkar.db")));
         {
             auto db = SqliteDatabase::open(copy);
             db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS adhkar_state (k TEXT PRIMARY KEY, v TEXT);"
                                        "INSERT OR REPLACE INTO adhkar_state VALUES ('tasbih_count', '99');"
                                        "INSERT OR REPLACE INTO adhkar_state VALUES ('tasbih_target', '100');"));
             // Closed before the bytes are read, so that the rows just written are in the file
             // itself and the raw copy includes them.
             db->close();
         }
         QByteArray bytes = t.readFile(copy);
         ASSERT_GT(bytes.size(), 64 * 1024);
         // The overwritten stretch starts a third of the way in and keeps the file's length. For
         // the smallest size allowed it runs from about 21,845 to 38,229, well inside the file and
         // away from the header.
         bytes.replace(bytes.size() / 3, 16 * 1024, QByteArray(16 * 1024, '\xab'));
         t.writeFile(copy, bytes);
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         auto& adhkar = Registry::instance().find<AdhkarController>();
         EXPECT_TRUE(AppScope::waitFor([&] { return adhkar.tasbihCount.value() == 99; }, 10000))
             << adhkar.tasbihCount.value();
         EXPECT_EQ(adhkar.tasbihTarget.value(), 100);
         EXPECT_FALSE(adhkar.categories.value().isEmpty());
         EXPECT_TRUE(
             AppScope::waitFor([&] { return t.toast().startsWith(QStringLiteral("كان ملف الأذكار تالفًا")); }, 10000))
             << t.toast().toStdString();
         // The notice also names what was recovered, which goes with the tasbih count of 99 and
         // the target of 100 read back above.
         EXPECT_TRUE(t.toast().contains(QStringLiteral("من عدّ التسبيح وعدّاتك ومفضّلاتك")));
         EXPECT_EQ(damagedCopiesOf(t.databases() + QStringLiteral("/adhkar.db")).size(), 1);
     }},
    {"left_over_part_files_and_planted_links",
     [](DamagedProfile& f) {
         auto& t = as(f);
         t.writeUserSettings();
         // An hour in the past, so the part files look like leftovers of an earlier run and not
         // like ones being written now.
         const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
         for (const QString& part :
              {t.databases() + QStringLiteral("/tawkit.db.part1734200000000000"),
               t.prefsPath() + QStringLiteral(".part"), t.support() + QStringLiteral("/preferences.json.part")}) {
             t.writeFile(part, QByteArray());
             QFile file(part);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
         }
         // Someone else's file reached through a link where the sweep of
         // exported files deletes.
         t.writeFile(t.scope.dir.file(QStringLiteral("victim/precious.txt")), "mine");
         QDir().mkpath(t.scope.dir.file(QStringLiteral("tmp")));
         ASSERT_TRUE(QFile::link(t.scope.dir.file(QStringLiteral("victim")),
                                 t.scope.dir.file(QStringLiteral("tmp/mushaf_share_out"))));
         // A link where an older build wrote the settings' part file, and
         // a start that writes the settings.
         Preferences(t.prefsPath()).remove(QStringLiteral("tawkit_db_asset_version"));
         t.writeFile(t.scope.dir.file(QStringLiteral("victim/outside.json")), "outside");
         // The loop above has just created a file with this name, and a link cannot be made over
         // an existing file.
         QFile::remove(t.prefsPath() + QStringLiteral(".part"));
         ASSERT_TRUE(QFile::link(t.scope.dir.file(QStringLiteral("victim/outside.json")),
                                 t.prefsPath() + QStringLiteral(".part")));
     },
     [](DamagedProfile& f) {
         auto& t = as(f);
         expectUserSettings(t);
         // The link must go while the file behind it stays: a sweep that followed the link would
         // delete precious.txt in the other folder.
         EXPECT_TRUE(
             AppScope::waitFor([&] { return !QFileInfo(t.scope.dir.file("tmp/mushaf_share_out")).isSymLink(); }, 5000));
         EXPECT_EQ(t.readFile(t.scope.dir.file(QStringLiteral("victim/precious.txt"))), QByteArray("mine"));
         EXPECT_TRUE(AppScope::waitFor(
             [&] { return Preferences(t.prefsPath()).contains(QStringLiteral("tawkit_db_asset_version")); }, 5000));
         EXPECT_EQ(t.readFile(t.scope.dir.file(QStringLiteral("victim/outside.json"))), QByteArray("outside"));
         // The settings were saved by now, as the version record is back in the file. A save that
         // wrote through the planted link would have changed outside.json, which still holds its
         // old bytes.
         EXPECT_FALSE(QFileInfo(t.prefsPath() + QStringLiteral(".part")).isSymLink());
         EXPECT_FALSE(QFileInfo::exists(t.databases() + QStringLiteral("/tawkit.db.part1734200000000000")));
         EXPECT_FALSE(QFileInfo::exists(t.support() + QStringLiteral("/preferences.json.part")));
         struct stat st {};
         ASSERT_EQ(::lstat(QFile::encodeName(t.scope.dir.file(QStringLiteral("tmp"))).constData(), &st), 0);
         // The damage step created this folder without asking for any particular mode, so access
         // for the owner alone is something the start has to set. lstat() reads the folder's own
         // entry and would not follow a link put in its place.
         EXPECT_EQ(st.st_mode & 07777, 0700u);
     }},
};

TEST_P(DamagedProfile, StartsToTheHomeScreenAndKeepsWhatTheUserHad) {
    const Profile& profile = *GetParam();
    as(*this).copyData();
    profile.damage(*this);
    // An ASSERT that fails in a damage step leaves only that lambda or helper. Without this check
    // the program would be started on a half-prepared profile and the row would test something
    // else.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(start()) << (m_app ? m_app->router().currentPath().toStdString() : std::string("no application"));
    profile.check(*this);
    // A picture is kept only for rows that still have a toast on screen after their check.
    if (!toast().isEmpty()) render(QStringLiteral("damaged_profile_") + QLatin1String(profile.name));
    // A profile whose record of read release notes is lost shows the notes
    // again; they open over the home screen and never take the user away
    // from it.
    ASSERT_TRUE(AppScope::waitFor([] { return WhatsNewGate::launchShown().has_value(); }, 30000));
    // launchShown() stays empty until the gate has decided, hence the wait before it. After that
    // the sheet must be open exactly when the gate says it showed the notes, whichever of the two
    // applies to this profile.
    const bool sheetOpen = !m_window.findChildren<WhatsNewSheet*>().isEmpty();
    EXPECT_EQ(sheetOpen, *WhatsNewGate::launchShown());
    EXPECT_NE(qobject_cast<ShellScreen*>(m_app->router().currentPage()), nullptr)
        << m_app->router().currentPath().toStdString();
}

// The notice in English, over the same shell.
TEST_F(DamagedProfileEnglish, NoticeIsInTheInterfaceLanguage) {
    AppLanguage::adopt(QLocale(QLocale::English));
    EXPECT_EQ(
        preferencesNotice(Preferences::LoadProblem::cannotSave),
        QStringLiteral("The settings file cannot be read, so settings cannot be saved. Running on default settings."));
    EXPECT_EQ(preferencesNotice(Preferences::LoadProblem::restoredFromBackup),
              QStringLiteral("The settings file was damaged; the last good copy was restored."));
    // With no load problem there is no notice, and the text is empty.
    EXPECT_EQ(preferencesNotice(Preferences::LoadProblem::none), QString());
    // Changes the language back for the tests that follow, and the last case is checked in Arabic.
    // The checks above are EXPECTs, so this line is reached even when one of them fails.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    EXPECT_EQ(preferencesNotice(Preferences::LoadProblem::resetToDefaults),
              QStringLiteral("كان ملف الإعدادات تالفًا ولا توجد نسخة سليمة منه، فعادت الإعدادات إلى قيمها الافتراضية."));
}

INSTANTIATE_TEST_SUITE_P(Profiles, DamagedProfile, ::testing::ValuesIn([] {
                             std::vector<const Profile*> all;
                             // Pointers are passed on, so the rows are not copied and their names
                             // can be read through the parameter when the tests are named.
                             for (const Profile& p : kProfiles) all.push_back(&p);
                             return all;
                         }()),
                         [](const ::testing::TestParamInfo<const Profile*>& info) {
                             // Puts the row's name at the end of the test's name in place of an
                             // index, so a single damaged profile can be picked with a filter.
                             return std::string(info.param->name);
                         });

}  // namespace
