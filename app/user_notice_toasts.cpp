/*
 * Turns notices about damaged stores, failed writes and unavailable prayer data into toasts.
 * presentUserNotices() installs a presenter that appends to a shared Queue, and the Queue shows
 * one notice at a time, with a timer calling showNext() again until nothing waits.
 * userNoticeText() picks the wording by kind and, for the store kinds, hands on to a function that
 * picks it by store. The Arabic sentences are the source texts that Qt looks up in the catalogue
 * under the context "UserNoticeToasts", so altering a word or the context parts a sentence from
 * its translations.
 */
#include "app/user_notice_toasts.h"

#include "app/sabelune_app.h"
#include "core/l10n/numerals.h"
#include "ui/widgets/app_toast.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

// Serves both as the toast's duration and as the wait before the next one, so the two stay equal.
constexpr auto kShownFor = std::chrono::seconds(8);

// Notices arriving while one is shown wait their turn: a new toast would
// replace the one on screen before it could be read.
struct Queue {
    QPointer<SabeluneApp> app;
    // Holds notices and not texts; the wording is made when the toast is shown, in the language in
    // force at that moment.
    QList<user_notice::Notice> waiting;
    // True from the moment a first showNext() is scheduled until one finds nothing to show; while
    // it is true, the presenter only appends.
    bool showing = false;

    // Shows the oldest notice and schedules itself for the next. Two notices that arrive together
    // are shown at about 0 and 8 seconds, and the call at 16 seconds finds the list empty and
    // clears `showing`. `self` is the shared pointer to this very queue; the timer's copy of it
    // keeps the queue alive until the call.
    void showNext(const std::shared_ptr<Queue>& self) {
        if (!app || waiting.isEmpty()) {
            showing = false;
            return;
        }
        showing = true;
        AppToastOptions options;
        options.duration = kShownFor;
        options.dismissOnTouch = true;
        // No line limit is set, since some sentences are long and tell at their end what the user
        // can do.
        options.maxLines = std::nullopt;
        AppToast::show(app->window(), userNoticeText(waiting.takeFirst()), faSolid(0xF071), options);
        // Waits the full 8 seconds even if a touch has dismissed the toast early. With the
        // application as its context, the call is dropped when that is destroyed.
        QTimer::singleShot(kShownFor, app, [self] { self->showNext(self); });
    }
};

}  // namespace

namespace {

using user_notice::Store;

// Each store's notices are whole sentences, so that each language can word
// them its own way; the count of what came back takes the form its grammar
// gives it (Arabic's six, from the Arabic catalogue).
QString storeRebuiltText(const user_notice::Notice& notice) {
    const Store store = notice.store;
    // With nothing recovered, the text says that none of the file could be read instead of
    // counting zero; a negative count is treated the same.
    if (notice.kept <= 0) {
        switch (store) {
        case Store::quranNotes:
            return QCoreApplication::translate(
                "UserNoticeToasts",
                "كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.");
        case Store::readingStats:
            return QCoreApplication::translate(
                "UserNoticeToasts", "كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.");
        case Store::khatmaPlans:
            return QCoreApplication::translate(
                "UserNoticeToasts", "كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.");
        case Store::adhkar:
            return QCoreApplication::translate(
                "UserNoticeToasts", "كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.");
        case Store::adhkarProgress:
            return QCoreApplication::translate(
                "UserNoticeToasts", "كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.");
        default:
            return QCoreApplication::translate(
                "UserNoticeToasts", "كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.");
        }
    }
    // From here on the count is at least 1. It is passed to translate() as n, which fills in %n
    // and chooses the plural form; the nullptr before it is the unused disambiguation.
    // formatNumerals() comes last because the digits are in the sentence only after that.
    switch (store) {
    case Store::quranNotes:
        return formatNumerals(QCoreApplication::translate(
            "UserNoticeToasts", "كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n ملاحظة.",
            nullptr, notice.kept));
    case Store::readingStats:
        return formatNumerals(QCoreApplication::translate(
            "UserNoticeToasts",
            "كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ %n يوم من القراءة.", nullptr,
            notice.kept));
    case Store::khatmaPlans:
        return formatNumerals(QCoreApplication::translate(
            "UserNoticeToasts", "كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n خطة بأيام قراءتها.",
            nullptr, notice.kept));
    // The sentence gives one number for tasbih counts, the user's counters and favourites
    // together, so `kept` has to be a total over them.
    case Store::adhkar:
        return formatNumerals(QCoreApplication::translate(
            "UserNoticeToasts",
            "كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من عدّ التسبيح وعدّاتك ومفضّلاتك.", nullptr,
            notice.kept));
    case Store::adhkarProgress:
        return formatNumerals(QCoreApplication::translate(
            "UserNoticeToasts",
            "كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من تقدّمك ومجموعاتك.", nullptr,
            notice.kept));
    default:
        return formatNumerals(QCoreApplication::translate(
            "UserNoticeToasts", "كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ.", nullptr,
            notice.kept));
    }
}

// These sentences say that the copy on disk was made again from the program's files and that none
// of the user's data was lost. No count appears in them, which is why the store alone is passed.
QString storeRecopiedText(Store store) {
    switch (store) {
    case Store::quranText:
        return QCoreApplication::translate(
            "UserNoticeToasts",
            "كانت نسخة نص المصحف على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.");
    case Store::prayerTimes:
        return QCoreApplication::translate(
            "UserNoticeToasts",
            "كانت نسخة بيانات المواقيت على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.");
    case Store::hadith:
        return QCoreApplication::translate(
            "UserNoticeToasts",
            "كانت نسخة الأحاديث على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.");
    case Store::adhkarContent:
        return QCoreApplication::translate(
            "UserNoticeToasts",
            "كانت نسخة نصوص الأذكار على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.");
    case Store::studyMaterial:
        return QCoreApplication::translate(
            "UserNoticeToasts",
            "كانت نسخة مواد الدراسة على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.");
    // Stores that hold the user's own data, such as quranNotes, have no sentence here and would
    // get this general one.
    default:
        return QCoreApplication::translate(
            "UserNoticeToasts",
            "كانت نسخة البيانات على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.");
    }
}

// A kept change names the store it was meant for, so the user knows what
// is waiting.
QString writeKeptText(user_notice::Kind kind, Store store) {
    // userNoticeText() calls this for diskFull and writeRefused only, so anything but diskFull
    // means that the data folder does not accept writing.
    const bool full = kind == user_notice::Kind::diskFull;
    switch (store) {
    case Store::quranNotes:
        // Both wordings promise that the change holds while the program stays open and is saved
        // with the first change after the cause is gone: once space is freed in the first, once
        // writing is allowed in the second. A store that reports these kinds has to behave that
        // way.
        return full ? QCoreApplication::translate(
                          "UserNoticeToasts",
                          "القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في ملاحظاتك على الآيات. يبقى كما "
                          "هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.")
                    : QCoreApplication::translate("UserNoticeToasts",
                                                  "مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته "
                                                  "في ملاحظاتك على الآيات. يبقى كما هو ما "
                                                  "دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.");
    case Store::readingStats:
        return full ? QCoreApplication::translate(
                          "UserNoticeToasts",
                          "القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في إحصاءات قراءتك. يبقى كما هو ما "
                          "دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.")
                    : QCoreApplication::translate(
                          "UserNoticeToasts",
                          "مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في إحصاءات قراءتك. "
                          "يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.");
    case Store::khatmaPlans:
        return full ? QCoreApplication::translate(
                          "UserNoticeToasts",
                          "القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في خطط الختمة. يبقى كما هو ما دام "
                          "البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.")
                    : QCoreApplication::translate(
                          "UserNoticeToasts",
                          "مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في خطط الختمة. يبقى "
                          "كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.");
    case Store::adhkar:
        return full ? QCoreApplication::translate(
                          "UserNoticeToasts",
                          "القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في التسبيح وعدّات الأذكار والمفضّلة. يبقى كما "
                          "هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.")
                    : QCoreApplication::translate(
                          "UserNoticeToasts",
                          "مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في التسبيح وعدّات الأذكار "
                          "والمفضّلة. يبقى "
                          "كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.");
    case Store::adhkarProgress:
        return full ? QCoreApplication::translate(
                          "UserNoticeToasts",
                          "القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في تقدّم الأذكار ومجموعاتك. يبقى كما هو ما "
                          "دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.")
                    : QCoreApplication::translate(
                          "UserNoticeToasts", "مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في "
                                              "تقدّم الأذكار ومجموعاتك. يبقى كما هو "
                                              "ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.");
    // Names no store and speaks only of the user's change.
    default:
        return full ? QCoreApplication::translate("UserNoticeToasts",
                                                  "القرص ممتلئ، فلم يُحفظ تغييرك على القرص. يبقى كما هو ما دام البرنامج "
                                                  "مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.")
                    : QCoreApplication::translate(
                          "UserNoticeToasts",
                          "مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ تغييرك على القرص. يبقى كما "
                          "هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.");
    }
}

}  // namespace

// Has no default branch, so a compiler that checks switches over enums can point out a kind that
// was added without a text.
QString userNoticeText(const user_notice::Notice& notice) {
    switch (notice.kind) {
    case user_notice::Kind::prayerDataNotInstalled:
        return QCoreApplication::translate(
            "UserNoticeToasts", "تعذّر تجهيز بيانات المواقيت، فلا تظهر مواقيت الصلاة. أعد تثبيت البرنامج أو حرّر "
                                "مساحة على القرص.");
    // Unlike the case above, the user is told that the file was left untouched and will be read
    // again at the next request, and is not asked to reinstall.
    case user_notice::Kind::prayerDataUnreadable:
        return QCoreApplication::translate(
            "UserNoticeToasts", "تعذّرت قراءة بيانات المواقيت من القرص الآن، فلا تظهر مواقيت الصلاة. لم يُمسّ "
                                "ملفها، ويُقرأ من جديد عند الطلب التالي؛ وإن كان القرص ممتلئًا فحرّر بعض المساحة.");
    case user_notice::Kind::storeRebuilt:
        return storeRebuiltText(notice);
    case user_notice::Kind::storeRecopied:
        return storeRecopiedText(notice.store);
    case user_notice::Kind::diskFull:
    case user_notice::Kind::writeRefused:
        return writeKeptText(notice.kind, notice.store);
    }
    // Reached only by a value outside the listed kinds; the caller gets an empty text.
    return {};
}

// Leaves the store and the count at the defaults of Notice, so it suits the kinds whose text
// depends on neither.
QString userNoticeText(user_notice::Kind kind) { return userNoticeText(user_notice::Notice{kind}); }

// The queue belongs to the presenter's lambda and to the timer calls still pending, and goes with
// the last of them.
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
        // The zero timer waits until control is back in the event loop. The flag is already set,
        // so a second notice in the same turn is appended without starting a second chain.
        QTimer::singleShot(0, queue->app, [queue] { queue->showNext(queue); });
    });
    // The presenter is taken down with the application object, so later notices no longer reach
    // this queue.
    QObject::connect(app, &QObject::destroyed, [] { user_notice::setPresenter(nullptr); });
}
