/*
 * Describes the guided tour of the home page and ties it to a live home screen. homeGuideTour()
 * only builds data: ordered steps that name targets, a state and an action by string. HomeGuide
 * registers functions under those strings that look up the rectangles, the day shown and the way
 * back to today when asked, so an id changed on one side must be changed on the other. It also
 * listens to the shared request value, clears a request for "home" and plays the tour after a
 * short delay.
 */
#include "features/home/guide/home_guide.h"

#include "ui/guide/guide_service.h"
#include "core/startup/detached_task.h"
#include "features/home/screen/home_screen.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

// The verb is placed into sentences through %1, while the second form already carries its object
// and ends a clause. Both follow the same flag as the gesture, so the words and the gesture agree.
GuideTour homeGuideTour(bool desktop) {
    const QString verb =
        desktop ? QCoreApplication::translate("HomeGuide", "انقر") : QCoreApplication::translate("HomeGuide", "المس");
    const QString object = desktop ? QCoreApplication::translate("HomeGuide", "انقرها")
                                   : QCoreApplication::translate("HomeGuide", "المسها");
    const GuideGesture pointing = desktop ? GuideGesture::click : GuideGesture::tap;
    // Builds a step that points at a target with the chosen gesture. The welcome, sections and
    // closing steps are built by hand because they ask for no click or tap.
    auto pointAt = [pointing](const char* target, GuideShape shape, QString title, QString body) {
        GuideStep step;
        step.targetId = QString::fromLatin1(target);
        step.title = std::move(title);
        step.body = std::move(body);
        step.gesture = pointing;
        step.shape = shape;
        return step;
    };
    GuideTour tour;
    tour.id = QStringLiteral("home");
    tour.revision = 1;

    GuideStep welcome;
    welcome.title = QCoreApplication::translate("HomeGuide", "أهلًا بك في Sabelune");
    welcome.body = QCoreApplication::translate(
        "HomeGuide", "جولة قصيرة في الرئيسية: ما يفعله كل جزء منها. تعيدها متى شئت من «المساعدة» في الإعدادات.");
    welcome.icon = faRegular(0xF25A);
    tour.steps << welcome;

    tour.steps << pointAt("home.layout", GuideShape::circle, QCoreApplication::translate("HomeGuide", "ترتيب الرئيسية"),
                          QCoreApplication::translate("HomeGuide", "رتّب بطاقات الرئيسية، وأخفِ منها ما لا تريد."));
    tour.steps << pointAt(
        "home.city", GuideShape::rect, QCoreApplication::translate("HomeGuide", "مدينتك"),
        QCoreApplication::translate("HomeGuide", "%1 اسم المدينة لتغييرها، تلقائيًا بالموقع أو باختيارها من القائمة. "
                                                 "ومنها تُؤخذ أوقات الصلاة.")
            .arg(verb));
    tour.steps << pointAt(
        "home.settings", GuideShape::circle, QCoreApplication::translate("HomeGuide", "الإعدادات"),
        desktop ? QCoreApplication::translate("HomeGuide", "الإشعارات والأذان، والمواقيت، والمظهر، وغيرها.")
                : QCoreApplication::translate("HomeGuide", "الإشعارات والأذان، ومنبّه الصلاة، والمواقيت، وغيرها."));

    GuideStep today = pointAt(
        "home.today", GuideShape::rect, QCoreApplication::translate("HomeGuide", "بطاقة اليوم"),
        QCoreApplication::translate("HomeGuide", "%1 التاريخ لتصحيح التاريخ الهجري أو لتحويل تاريخ ميلادي إلى الهجري، "
                                                 "واسحب البطاقة جانبًا لتتنقّل بين الأيام.")
            .arg(verb));
    // Replaces the pointing gesture set by pointAt(). The action and state ids match the ones
    // HomeGuide registers when it has a controller.
    today.gesture = GuideGesture::swipeSideways;
    today.afterAction = QStringLiteral("home.today.reset");
    today.stateId = QStringLiteral("home.day");
    tour.steps << today;

    tour.steps << pointAt(
        "home.nextPrayer", GuideShape::rect, QCoreApplication::translate("HomeGuide", "الصلاة القادمة"),
        QCoreApplication::translate("HomeGuide", "الوقت الباقي للأذان، ثم للإقامة بعده. و%1 لترى ما مضى على الصلاة.")
            .arg(object));

    GuideStep tabs;
    // HomeGuide registers no rectangle under this id, unlike the home.* targets.
    tabs.targetId = QStringLiteral("shell.tabs");
    tabs.title = QCoreApplication::translate("HomeGuide", "الأقسام");
    tabs.body = QCoreApplication::translate(
        "HomeGuide", "«القرآن» للمصحف والاستماع، و«الأذكار» للأذكار والمسبّحة، و«التقويم» للمناسبات والتقويمين، "
                     "و«المكتبة» لكتبٍ تقرؤها وتبحث فيها.");
    tour.steps << tabs;

    GuideStep done;
    done.title = QCoreApplication::translate("HomeGuide", "هذا كل شيء");
    done.body =
        QCoreApplication::translate("HomeGuide", "وللمصحف جولته حين تفتحه أول مرة. وتجد الجولتين في «المساعدة».");
    done.icon = faRegular(0xF058);
    tour.steps << done;
    return tour;
}

// The screen is the QObject parent, so it deletes the guide, and with it the registrations and the
// subscription.
HomeGuide::HomeGuide(HomeScreen* screen, PrayerTimesController* controller) : QObject(screen), m_screen(screen) {
    auto& targets = GuideTargets::instance();
    QPointer<HomeScreen> guarded = screen;
    // A tour asks for its target every frame: the widget found is kept, and
    // looked for again through home's tree only once it is gone or hidden.
    const auto named = [guarded](const char* name) {
        // Held through a shared pointer so that copies of the returned function use one remembered
        // widget instead of each searching for its own.
        auto found = std::make_shared<QPointer<QWidget>>();
        return [guarded, found, name = QString::fromLatin1(name)]() -> std::optional<QRectF> {
            if (!guarded) return std::nullopt;
            // The search goes by object name, so a widget's object name has to equal the target
            // id. The result may still be null when it is passed on.
            if (!*found || !(*found)->isVisible()) *found = guarded->findChild<QWidget*>(name);
            return GuideTargets::rectOfWidget(found->data());
        };
    };
    // Asks the screen for the section's widget on every call and remembers nothing, so a section
    // that is rebuilt is picked up at once.
    const auto section = [guarded](HomeFeedSection which) {
        return [guarded, which]() -> std::optional<QRectF> {
            if (!guarded) return std::nullopt;
            return GuideTargets::rectOfWidget(guarded->sectionWidget(which));
        };
    };
    m_registrations.add(targets.provide(QStringLiteral("home.layout"), named("home.layout")));
    m_registrations.add(targets.provide(QStringLiteral("home.settings"), named("home.settings")));
    m_registrations.add(targets.provide(QStringLiteral("home.city"), named("home.city")));
    m_registrations.add(targets.provide(QStringLiteral("home.today"), section(HomeFeedSection::dateRow)));
    m_registrations.add(targets.provide(QStringLiteral("home.nextPrayer"), section(HomeFeedSection::hero)));
    // Without a controller the targets still work, but the date card has neither a state nor a
    // reset action. Both functions hold the controller by plain pointer, so it has to outlive
    // these registrations.
    if (controller) {
        m_registrations.add(targets.provideState(QStringLiteral("home.day"), [controller]() -> QVariant {
            return controller->selectedDate.value().date();
        }));
        m_registrations.add(
            GuideActions::instance().provide(QStringLiteral("home.today.reset"), [controller]() -> QCoro::Task<void> {
                // Does nothing when today is already shown, so a reader who never swiped causes no
                // change of day.
                if (controller->selectedDate.value().date() != Clock::get().now().date()) controller->goToToday();
                co_return;
            }));
    }
    // Taken from the event loop, so every listener hears the request first.
    m_requests = GuideService::requested().subscribe(
        [this](const std::optional<QString>&) { QTimer::singleShot(0, this, &HomeGuide::takeRequest); });
    // A request made before the screen was built is still waiting.
    QTimer::singleShot(0, this, &HomeGuide::takeRequest);
}

void HomeGuide::takeRequest() {
    // Requests for other tours are left in place for their own takers.
    if (GuideService::requested().value() != QStringLiteral("home")) return;
    // Cleared before the delay, so one request plays once. Any further takeRequest() that was
    // queued meanwhile finds no "home" and returns.
    GuideService::requested().set(std::nullopt);
    QPointer<HomeScreen> screen = m_screen;
    QTimer::singleShot(kRequestDelayMs, this, [screen] {
        // Checked again because the screen can close, or another tour start, during the 450 ms.
        // The request is already cleared by then, so it is dropped rather than tried later.
        if (!screen || GuideService::running().value()) return;
        // A request shows the tour even when it was seen before.
        startDetached(GuideService::show(screen, homeGuideTour(true)));
    });
}
