// Draws the first-run flow's preview pictures from the program's own
// screens: the real bindings over the shipped prayer database, in a
// temporary profile, at a fixed moment so that every build draws the same
// picture.

#include "app/app_modules.h"
#include "app/global_binding.h"
#include "app/home_page.h"
#include "app/router.h"
#include "core/l10n/app_language.h"
#include "core/prayer/city_arabic_supplement.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_home_screen.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// A Tuesday afternoon in Tripoli, between dhuhr and asr.
class FixedClock : public Clock {
public:
    // The value is in local time, so the moment it stands for depends on the TZ that main sets.
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 10), QTime(13, 0)); }
};

// Keeps the event loop turning for the whole span, so timers and animations advance. Deferred
// deletions are sent by hand because processEvents, called outside a running event loop, leaves
// them waiting.
void settle(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Returns at once when the condition already holds. The last check after the loop counts a
// condition that became true just as the time ran out.
bool waitFor(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A phone scrolls by touch and shows no scroll bar.
void hideScrollBars(QWidget* widget) {
    // Reaches only the scroll areas that exist at the time of the call; those created later need
    // another call.
    for (auto* area : widget->findChildren<QAbstractScrollArea*>()) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

bool render(QWidget* widget, const QString& file) {
    // Applies pending layout changes first, so the children are drawn at their final places.
    if (widget->layout()) widget->layout()->activate();
    // Twice the pixels at a device pixel ratio of 2 keeps the layout and doubles the detail: a 390
    // by 694 widget gives a 780 by 1388 picture.
    QImage image(widget->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so areas the widget leaves unpainted need a background.
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image);
    return image.save(file);
}

// A left click as the window system delivers it.
void click(QWidget* target, const QPointF& at) {
    const QPointF global = target->mapToGlobal(at);
    // The buttons argument is the state after the event: left held for the press, none for the
    // release. sendEvent delivers directly, so the handlers have run when click returns.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The program's own progress lines say nothing about the pictures.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_previews <data folder> <output folder>\n");
        return 2;
    }
    qInstallMessageHandler(quietDebug);
    // Must be set before QApplication is constructed, which chooses the platform plugin then; the
    // offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Africa/Tripoli");
    tzset();
    QApplication app(argc, argv);
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    // Locals are destroyed in reverse order, so the folder outlives the preferences object that
    // uses a file in it, and is then removed.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        std::fprintf(stderr, "render_previews: no temporary folder\n");
        return 1;
    }
    AppPaths::setRoot(profile.path());
    Preferences prefs(profile.filePath(QStringLiteral("prefs.json")));
    Preferences::setInstance(&prefs);
    FixedClock clock;
    Clock::install(&clock);
    AssetBundle::setRootFolder(data);
    if (AppFonts::install(QDir(data).filePath(QStringLiteral("assets"))) < 0) {
        std::fprintf(stderr, "render_previews: fonts not found under %s\n", argv[1]);
        return 1;
    }
    Sqlite::initialize();
    Sqlite::setDatabasesPath(AppPaths::documents() + QStringLiteral("/databases"));
    QCoro::waitFor(CityArabicSupplement::load());
    AppLanguage::adopt(QLocale(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    applyAppTheme(lightTheme());

    // Comes after the paths, preferences, clock, data folder, fonts and database are set up, so
    // that the controllers start on the temporary profile and the fixed time.
    GlobalBinding::dependencies();
    auto& registry = Registry::instance();
    auto& prayer = registry.find<PrayerTimesController>();
    // Loading goes on while waitFor turns the event loop; both controllers must be ready within 20
    // seconds or nothing is drawn.
    if (!waitFor([&] { return registry.find<SettingsController>().isReady() && prayer.isReady(); }, 20000)) {
        std::fprintf(stderr, "render_previews: the prayer day did not load\n");
        return 1;
    }
    QDir().mkpath(out);

    // Collects failures instead of stopping, so one missing picture does not keep the others from
    // being drawn, yet the exit status still reports it.
    int status = 0;
    {
        // The home screen as a phone shows it.
        std::unique_ptr<QWidget> home(buildHomePage(nullptr, [](const QString&, const QVariantMap&) {}));
        home->setLayoutDirection(Qt::RightToLeft);
        home->resize(390, 694);
        home->show();
        hideScrollBars(home.get());
        settle(1200);  // the entrances run their course
        if (!render(home.get(), QDir(out).filePath(QStringLiteral("onboarding_00_home.png")))) status = 1;
    }
    // The steps whose screens the program has: each drawn as it opens, on
    // the shipped content. A step without its picture shows its icon.
    auto shoot = [&](QWidget* page, const char* file, const std::function<bool()>& ready) {
        page->setLayoutDirection(Qt::RightToLeft);
        page->resize(390, 694);
        page->show();
        hideScrollBars(page);
        if (!waitFor(ready, 20000)) {
            std::fprintf(stderr, "render_previews: %s never showed its content\n", file);
            status = 1;
            return;
        }
        settle(1200);
        // Repeated because the content that arrived during the wait may have brought new scroll
        // areas.
        hideScrollBars(page);
        if (!render(page, QDir(out).filePath(QString::fromLatin1(file)))) status = 1;
    };
    {
        auto& adhkar = registry.find<AdhkarV2Controller>();
        std::unique_ptr<AdhkarV2HomeScreen> tab(new AdhkarV2HomeScreen(adhkar, AdhkarV2Routes{}));
        AdhkarV2HomeScreen* shown = tab.get();
        shoot(shown, "onboarding_03_adhkar.png",
              [shown] { return shown->face() == AdhkarV2HomeScreen::Face::content; });
    }
    for (const auto& [route, file] : {std::pair{"/city-picker", "onboarding_06_location.png"},
                                      std::pair{"/settings/notifications", "onboarding_07_notifications.png"}}) {
        // A fresh router for each route, so no page of the previous picture is left beneath the
        // next one.
        Router router(appRoutes());
        if (!router.push(QString::fromLatin1(route))) {
            std::fprintf(stderr, "render_previews: no route %s\n", route);
            status = 1;
            continue;
        }
        // The condition holds at once, so these pages have only the settling time in shoot to fill
        // in.
        shoot(&router, file, [] { return true; });
    }
    {
        // The Quran step: the mushaf at a page of al-Baqarah with an ayah
        // clicked and its tray open, as a reader first meets it.
        Router router(appRoutes());
        QWidget* shown = &router;
        router.push(QStringLiteral("/quran/mushaf"));
        // Null when the current page is of another type. The steps below then skip their work,
        // opened stays false and the run reports the tray as never opened.
        auto* screen = dynamic_cast<MushafReaderScreen*>(router.currentPage());
        shown->setLayoutDirection(Qt::RightToLeft);
        shown->resize(390, 694);
        shown->show();
        // Asks the screen for its page on every call, so no page pointer is kept while events run
        // and the jump takes effect.
        const auto ready = [screen] {
            MushafPage* page = screen ? screen->page() : nullptr;
            return page && page->vectorPage()->baseSlot().verified() && !page->pageAyahs().isEmpty();
        };
        if (screen) QCoro::waitFor(screen->jumpToPage(5));
        bool opened = false;
        if (screen && waitFor(ready, 20000)) {
            settle(300);
            MushafPage* page = screen->page();
            const QList<MushafAyahRegionRef>& ayahs = page->pageAyahs();
            // A third of the way down the list: with 9 ayahs, index 3. For a non-empty list, which
            // ready requires, the index is always in range.
            const MushafAyahRegionRef ayah = ayahs.value(ayahs.size() / 3);
            // A point of the ayah's own ink, in the page body's coordinates.
            const QRectF image = page->imageRect();
            for (const MushafPageRegion& r : ayah->regions) {
                // An ayah can have regions on another page, which cannot be clicked here. Testing
                // opened ends the search after the inner break, so just one click is sent.
                if (r.page != page->inputs().page || opened) continue;
                for (const MushafRegionSegment& segment : r.segments) {
                    const QPointF f = segment.bounds().center();
                    // The centre serves only if the segment is ink and the hit test there gives
                    // this same ayah; otherwise the click could open a neighbour's tray or none.
                    if (!segment.isInk() || hitTestMushafAyahs(ayahs, f, r.page) != ayah) continue;
                    // Segment positions are fractions of the image: 0.5 across an image 300 wide
                    // that starts at 20 is x = 170.
                    click(page->body(),
                          QPointF(image.left() + f.x() * image.width(), image.top() + f.y() * image.height()));
                    opened = true;
                    break;
                }
            }
        }
        // So far opened only says that a click was sent; the tray must also become visible within
        // 5 seconds.
        if (!opened ||
            !waitFor([screen] { return screen->trayHost()->tray() && screen->trayHost()->tray()->isVisible(); },
                     5000)) {
            std::fprintf(stderr, "render_previews: the mushaf tray never opened\n");
            status = 1;
        } else {
            settle(1200);
            hideScrollBars(shown);
            if (!render(shown, QDir(out).filePath(QStringLiteral("onboarding_02_quran_tray.png")))) status = 1;
        }
    }
    // The screens are gone by now; this lets their deferred deletions run before the controllers
    // they used are closed and cleared.
    settle(50);
    prayer.onClose();
    registry.clear();
    // The clock and the preferences are locals of main, so the global pointers to them are dropped
    // before they are destroyed.
    Clock::install(nullptr);
    Preferences::setInstance(nullptr);
    AppPaths::reset();
    if (status != 0) std::fprintf(stderr, "render_previews: could not write into %s\n", argv[2]);
    return status;
}
