#include "app/user_notice_toasts.h"

#include "app/sabelune_app.h"
#include "core/l10n/app_language.h"
#include "core/l10n/arabic_count.h"
#include "core/l10n/numerals.h"
#include "ui/widgets/app_toast.h"

#include <QCoreApplication>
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
    QList<user_notice::Notice> waiting;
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

namespace {

using user_notice::Store;

// What the user calls each store, and what a rebuilt one gave back.
struct StoreWords {
    const char16_t* nameAr;    // after "كان ملف"
    ArabicCounted keptAr;      // the records recovered
    const char16_t* keptOfAr;  // what they are, after the count; may be empty
    const char* nameEn;
    const char* oneEn;
    const char* manyEn;
};

ArabicCounted counted(const char16_t* one, const char16_t* two, const char16_t* few, const char16_t* many,
                      const char16_t* other) {
    return {QString(),
            QString::fromUtf16(one),
            QString::fromUtf16(two),
            QString::fromUtf16(few),
            QString::fromUtf16(many),
            QString::fromUtf16(other)};
}

ArabicCounted records() { return counted(u"سجلّ واحد", u"سجلّان", u"%1 سجلّات", u"%1 سجلًّا", u"%1 سجلّ"); }

StoreWords rebuiltWords(Store store) {
    switch (store) {
    case Store::quranNotes:
        return {u"ملاحظاتك على الآيات",
                counted(u"ملاحظة واحدة", u"ملاحظتان", u"%1 ملاحظات", u"%1 ملاحظة", u"%1 ملاحظة"),
                u"",
                "The file of your ayah notes",
                "note",
                "notes"};
    case Store::readingStats:
        return {
            u"إحصاءات قراءتك", counted(u"سجلّ يوم واحد", u"سجلّ يومين", u"سجلّ %1 أيام", u"سجلّ %1 يومًا", u"سجلّ %1 يوم"),
            u" من القراءة",    "The file of your reading statistics",
            "day of reading",  "days of reading"};
    case Store::khatmaPlans:
        return {u"خطط الختمة",        counted(u"خطة واحدة", u"خطتان", u"%1 خطط", u"%1 خطة", u"%1 خطة"),
                u" بأيام قراءتها",    "The file of your khatma plans",
                "plan with its days", "plans with their days"};
    case Store::adhkar:
        return {u"الأذكار",
                records(),
                u" من عدّ التسبيح وعدّاتك ومفضّلاتك",
                "The adhkar file",
                "record of the tasbih count, your counts and bookmarks",
                "records of the tasbih count, your counts and bookmarks"};
    case Store::adhkarProgress:
        return {u"تقدّم الأذكار",
                records(),
                u" من تقدّمك ومجموعاتك",
                "The adhkar progress file",
                "record of your progress and collections",
                "records of your progress and collections"};
    default:
        return {u"البيانات", records(), u"", "A data file", "record", "records"};
    }
}

// What the user calls each copy of shipped data.
std::pair<const char16_t*, const char*> copyName(Store store) {
    switch (store) {
    case Store::quranText:
        return {u"نص المصحف", "the Quran text"};
    case Store::prayerTimes:
        return {u"بيانات المواقيت", "the prayer times data"};
    case Store::hadith:
        return {u"الأحاديث", "the hadith collections"};
    case Store::adhkarContent:
        return {u"نصوص الأذكار", "the adhkar texts"};
    case Store::studyMaterial:
        return {u"مواد الدراسة", "the study material"};
    default:
        return {u"البيانات", "the program's data"};
    }
}

QString storeRebuiltText(const user_notice::Notice& notice, bool ar) {
    const StoreWords w = rebuiltWords(notice.store);
    if (ar) {
        const QString opening =
            QStringLiteral("كان ملف %1 تالفًا، فحُفظ جانبًا وأُعيد بناؤه").arg(QString::fromUtf16(w.nameAr));
        if (notice.kept <= 0) return opening + QStringLiteral("، ولم تمكن قراءة شيء منه.");
        return opening + QStringLiteral(" واستُعيد منه ") + arabicCount(notice.kept, w.keptAr) +
               QString::fromUtf16(w.keptOfAr) + QLatin1Char('.');
    }
    const QString opening = QStringLiteral("%1 was damaged; it was set aside and rebuilt").arg(QLatin1String(w.nameEn));
    if (notice.kept <= 0) return opening + QStringLiteral(", and nothing in it could be read.");
    return opening +
           QStringLiteral(" with %1 %2 recovered from it.")
               .arg(formatNumerals(QString::number(notice.kept)), QLatin1String(notice.kept == 1 ? w.oneEn : w.manyEn));
}

}  // namespace

QString userNoticeText(const user_notice::Notice& notice) {
    const bool ar = AppLanguage::isArabic();
    switch (notice.kind) {
    case user_notice::Kind::prayerDataNotInstalled:
        return QCoreApplication::translate(
            "UserNoticeToasts", "تعذّر تجهيز بيانات المواقيت، فلا تظهر مواقيت الصلاة. أعد تثبيت البرنامج أو حرّر "
                                "مساحة على القرص.");
    case user_notice::Kind::storeRebuilt:
        return storeRebuiltText(notice, ar);
    case user_notice::Kind::storeRecopied: {
        const auto [nameAr, nameEn] = copyName(notice.store);
        return ar ? QStringLiteral(
                        "كانت نسخة %1 على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.")
                        .arg(QString::fromUtf16(nameAr))
                  : QStringLiteral("The copy of %1 on disk was damaged; it was copied again from the program's files "
                                   "and none of your data was lost.")
                        .arg(QLatin1String(nameEn));
    }
    case user_notice::Kind::diskFull:
        return QCoreApplication::translate(
            "UserNoticeToasts", "القرص ممتلئ، فلم يُحفظ تغييرك على القرص. يبقى كما هو ما دام البرنامج مفتوحًا، "
                                "ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.");
    case user_notice::Kind::writeRefused:
        return QCoreApplication::translate(
            "UserNoticeToasts", "مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ تغييرك على القرص. يبقى كما هو ما دام "
                                "البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.");
    }
    return {};
}

QString userNoticeText(user_notice::Kind kind) { return userNoticeText(user_notice::Notice{kind}); }

void presentUserNotices(SabeluneApp* app) {
    auto queue = std::make_shared<Queue>();
    queue->app = app;
    user_notice::setPresenter([queue](const user_notice::Notice& notice) {
        queue->waiting.append(notice);
        if (queue->showing || !queue->app) return;
        // Shown once the action that ran into the problem is over: the
        // confirmation it shows itself ("saved") would otherwise cover the
        // notice that says it was not.
        queue->showing = true;
        QTimer::singleShot(0, queue->app, [queue] { queue->showNext(queue); });
    });
    QObject::connect(app, &QObject::destroyed, [] { user_notice::setPresenter(nullptr); });
}
