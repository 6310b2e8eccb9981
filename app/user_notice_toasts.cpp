#include "app/user_notice_toasts.h"

#include "app/sabelune_app.h"
#include "core/l10n/app_language.h"
#include "core/widgets/app_toast.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

constexpr auto kShownFor = std::chrono::seconds(8);

// Notices arriving while one is shown wait their turn: a new toast would
// replace the one on screen before it could be read.
struct Queue {
    QPointer<SabeluneApp> app;
    QList<user_notice::Kind> waiting;
    bool showing = false;

    void showNext(const std::shared_ptr<Queue>& self) {
        if (!app || waiting.isEmpty()) {
            showing = false;
            return;
        }
        showing = true;
        AppToastOptions options;
        options.duration = kShownFor;
        options.dismissOnTouch = true;
        options.maxLines = std::nullopt;
        AppToast::show(app->window(), userNoticeText(waiting.takeFirst()), faSolid(0xF071), options);
        QTimer::singleShot(kShownFor, app, [self] { self->showNext(self); });
    }
};

}  // namespace

QString userNoticeText(user_notice::Kind kind) {
    const bool ar = AppLanguage::isArabic();
    switch (kind) {
    case user_notice::Kind::prayerDataNotInstalled:
        return ar ? QStringLiteral("تعذّر تجهيز بيانات المواقيت، فلا تظهر مواقيت الصلاة. أعد تثبيت البرنامج أو حرّر مساحة على القرص.")
                  : QStringLiteral("The prayer times data could not be set up, so no prayer times are shown. "
                                   "Reinstall the program or free some disk space.");
    case user_notice::Kind::dhikrStoreRebuilt:
        return ar ? QStringLiteral("كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه مع ما أمكنت قراءته منه من عدّاتك ومفضّلاتك.")
                  : QStringLiteral("The adhkar store was damaged; it was set aside and rebuilt with the counts and "
                                   "bookmarks that could still be read.");
    case user_notice::Kind::dhikrProgressReset:
        return ar ? QStringLiteral("كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وبدأ التقدّم من جديد.")
                  : QStringLiteral("The adhkar progress file was damaged; it was set aside and progress starts anew.");
    case user_notice::Kind::diskFull:
        return ar ? QStringLiteral("القرص ممتلئ، فلم يُحفظ آخر تغيير. حرّر بعض المساحة ثم أعد المحاولة.")
                  : QStringLiteral("The disk is full, so the last change was not saved. Free some space and try again.");
    }
    return {};
}

void presentUserNotices(SabeluneApp* app) {
    auto queue = std::make_shared<Queue>();
    queue->app = app;
    user_notice::setPresenter([queue](user_notice::Kind kind) {
        queue->waiting.append(kind);
        if (!queue->showing) queue->showNext(queue);
    });
    QObject::connect(app, &QObject::destroyed, [] { user_notice::setPresenter(nullptr); });
}
