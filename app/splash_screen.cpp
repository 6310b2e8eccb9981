/*
 * Shows the first screen and decides which route follows it. The constructor starts splashNavigate
 * without waiting for it; that coroutine asks the services whether onboarding is done, waits for
 * home's data if it is, has the page prepared and then navigates. Its callbacks reach the widget
 * through a QPointer, so it may outlive the widget. The entrance animation runs apart from this
 * decision: showEvent starts it, and applyProgress draws each step.
 */
#include "app/splash_screen.h"

#include "app/app_whats_new.h"
#include "ui/widgets/text_colour.h"

#include "app/latch.h"
#include "app/startup_marks.h"
#include "app/router.h"
#include "core/startup/detached_task.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/teardown.h"
#include "core/notifications/alarm_service.h"
#include "core/services/registry.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>

namespace {

const QString kOnboardingCompleteKey = QStringLiteral("onboarding_complete");

// The latch is shared because the slower of the two racers in waitAtMost still fires it after the
// wait has returned. It is then fired a second time, so Latch::fire has to accept repeats.
QCoro::Task<void> fireAfter(QCoro::Task<void> task, std::shared_ptr<Latch> latch) {
    try {
        co_await std::move(task);
    } catch (...) {
        // A failed first load ends the wait as a ready one would.
    }
    latch->fire();
}

// Waits for `task` or `ms` milliseconds, whichever ends first; a late end of
// the task is ignored.
QCoro::Task<void> waitAtMost(QCoro::Task<void> task, int ms, std::function<QCoro::Task<void>(int)> delay) {
    auto latch = std::make_shared<Latch>();
    startDetached(fireAfter(std::move(task), latch));
    startDetached(fireAfter(delay(ms), latch));
    co_await latch->wait();
}

// `side` and `radius` are in logical pixels: a side of 108 at a ratio of 2 gives a 216 by 216
// pixmap that is still painted in coordinates from 0 to 108. An image that cannot be loaded gives
// a transparent pixmap of the same size.
QPixmap roundedIcon(const QString& path, int side, qreal radius, qreal dpr) {
    QPixmap source(path);
    QPixmap out(QSize(side, side) * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    if (source.isNull()) return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    p.setClipPath(clip);
    p.drawPixmap(QRectF(0, 0, side, side), source, source.rect());
    return out;
}

}  // namespace

QString OnboardingMarker::path() {
    return AppPaths::applicationSupport() + QStringLiteral("/onboarding_complete.marker");
}

QCoro::Task<bool> OnboardingMarker::exists() {
    try {
        // With an empty support directory path() would name a file in the file system's root, so
        // that case counts as no marker.
        const QString support = AppPaths::applicationSupport();
        co_return !support.isEmpty() && QFile::exists(path());
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> OnboardingMarker::write() {
    try {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // exists() tests only that the file is there, not what it holds.
            file.write("1");
            file.flush();
        }
    } catch (...) {}
    co_return;
}

QCoro::Task<bool> resolveOnboardingDone() {
    Preferences& prefs = Preferences::instance();
    // A missing preference counts as not done, which leads on to the marker. A stored true skips
    // the marker, and no marker is written for it here.
    bool done = prefs::readBool(prefs, kOnboardingCompleteKey).value_or(false);
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    bool marked = false;
    if (!done) marked = co_await OnboardingMarker::exists();
    if (marked) {
        done = true;
        try {
            prefs.setBool(kOnboardingCompleteKey, true);
        } catch (const std::exception& e) {
            // The marker still says so on the next start.
            qDebug().noquote() << "[Splash] cannot store onboarding_complete:" << e.what();
        }
    }
    co_return done;
}

SplashServices SplashServices::standard() {
    SplashServices s;
    s.onboardingDone = []() -> QCoro::Task<bool> {
        const bool done = co_await resolveOnboardingDone();
        // The launch that completes onboarding shows no release notes.
        AppWhatsNew::noteLaunch(done);
        co_return done;
    };
    s.alarmSupported = [] { return AlarmService::isSupported(); };
    // Cut short by the program's end; the splash is gone by then.
    s.delay = [](int ms) -> QCoro::Task<void> { (void)co_await pauseFor(std::chrono::milliseconds(ms)); };
    s.homeReady = []() -> std::optional<QCoro::Task<void>> {
        // Without a registered controller the result is empty, and splashNavigate goes on without
        // a wait.
        auto* controller = Registry::instance().tryFind<PrayerTimesController>();
        if (!controller) return std::nullopt;
        return controller->ready();
    };
    return s;
}

namespace {

// Returned by reference so that setMinimumForTesting writes the very value minimumMs reads;
// setting nullopt brings kMinimumMs back.
std::optional<int>& shortenedMinimum() {
    static std::optional<int> ms;
    return ms;
}

}  // namespace

int SplashScreen::minimumMs() { return shortenedMinimum().value_or(kMinimumMs); }

void SplashScreen::setMinimumForTesting(std::optional<int> ms) { shortenedMinimum() = ms; }

// Services and callbacks are taken by value, so they live in the coroutine's frame across its
// suspensions, after the caller has returned.
QCoro::Task<void> splashNavigate(SplashServices services, std::function<bool()> alive,
                                 std::function<void(const QString&, const QVariant&)> navigate,
                                 std::function<void(const QString&, const QVariant&)> prepare) {
    // QCoro tasks start when they are called, so the two questions and the minimum run side by
    // side and the minimum counts from here. If home is ready after 300 ms, the page is prepared
    // at 300 and shown at 1000; if after 4000, the minimum is long over and both happen at 4000.
    QCoro::Task<bool> doneTask = services.onboardingDone();
    QCoro::Task<bool> alarmTask = services.alarmSupported();
    QCoro::Task<void> minimum = services.delay(SplashScreen::minimumMs());
    const bool done = co_await std::move(doneTask);
    const bool alarmSupported = co_await std::move(alarmTask);
    if (done) {
        // The timeout starts only here, once both answers are in. A first launch skips this, as
        // onboarding needs no prayer times.
        if (auto ready = services.homeReady()) {
            co_await waitAtMost(std::move(*ready), SplashScreen::kHomeReadyTimeoutMs, services.delay);
        }
    }
    const QString path = done ? QStringLiteral("/home") : QStringLiteral("/onboarding");
    // Only onboarding receives the alarm answer; home gets an empty argument.
    const QVariant argument = done ? QVariant() : QVariant(alarmSupported);
    // The page is built while the splash holds its minimum, which the
    // window spends idle, so that at its end the page is only shown.
    if (prepare && alive()) prepare(path, argument);
    co_await std::move(minimum);
    StartMarks::note("splash minimum");
    // Asked again because the widget may have been destroyed during the wait above.
    if (!alive()) co_return;
    navigate(path, argument);
}

SplashScreen::SplashScreen(SplashServices services, QWidget* parent)
    : QWidget(parent), m_fade(new QGraphicsOpacityEffect(this)), m_entrance(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    m_block = new QWidget(this);
    auto* inner = new QVBoxLayout(m_block);
    inner->setSpacing(16);
    m_icon = new QLabel(m_block);
    m_icon->setFixedSize(108, 108);
    m_icon->setObjectName(QStringLiteral("splashIcon"));
    m_name = new QLabel(QStringLiteral("Sabelune"), m_block);
    m_name->setObjectName(QStringLiteral("splashName"));
    m_name->setAlignment(Qt::AlignCenter);
    QFont font(AppFonts::interface);
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_name->setFont(font);
    inner->addWidget(m_icon, 0, Qt::AlignHCenter);
    inner->addWidget(m_name, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    outer->addWidget(m_block, 0, Qt::AlignCenter);
    outer->addStretch(1);
    m_block->setGraphicsEffect(m_fade);
    m_entrance->setDuration(kEntranceMs);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    connect(m_entrance, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyProgress(v.toDouble()); });
    // Sets the first frame before the animation runs: opacity 0, an icon 93 pixels wide and a top
    // margin of 12.
    applyProgress(0.0);

    // Turns null when the widget is destroyed. splashNavigate asks `alive` right before each of
    // the two callbacks, so they find the widget still there.
    QPointer<SplashScreen> self(this);
    startDetached(splashNavigate(
        std::move(services), [self] { return !self.isNull(); },
        [self](const QString& path, const QVariant& argument) {
            if (auto* router = Router::of(self)) router->replaceAll(path, argument);
        },
        [self](const QString& path, const QVariant& argument) {
            if (auto* router = Router::of(self)) router->prepare(path, argument);
        }));
}

// Opacity eases with OutQuad, size and rise with OutCubic. At t = 0.5 the opacity is 0.75 and the
// cubic value 0.875, so the scale is 0.9825, the icon 106 pixels wide and the top margin 1.5,
// rounded to 2. The corner radius shrinks with the scale to keep the icon's shape.
void SplashScreen::applyProgress(double t) {
    const double fade = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
    const double cubic = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    m_fade->setOpacity(fade);
    const double scale = 0.86 + (1.0 - 0.86) * cubic;
    const int side = qRound(108 * scale);
    const qreal dpr = devicePixelRatioF();
    m_icon->setPixmap(roundedIcon(AssetBundle::root().filePath(QStringLiteral("assets/images/splash_app_icon.png")),
                                  side, 24.1596 * scale, dpr));
    const double rise = 12.0 * (1.0 - cubic);
    m_block->setContentsMargins(0, qRound(rise), 0, 0);
}

void SplashScreen::showEvent(QShowEvent* event) {
    const bool dark = AppTheme::of(this).dark;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, dark ? Qt::black : Qt::white);
    setPalette(pal);
    setTextColour(m_name, dark ? Qt::white : Qt::black);
    // A finished animation keeps its end time of 700, so showing the widget again does not replay
    // the entrance.
    if (m_entrance->state() != QAbstractAnimation::Running && m_entrance->currentTime() == 0) {
        QPointer<SplashScreen> self(this);
        // Queued so that the animation starts from the event loop after this event is handled. Two
        // shows before that queue two starts, and the second has no effect on a running animation.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self) self->m_entrance->start();
            },
            Qt::QueuedConnection);
    }
    QWidget::showEvent(event);
}
