#pragma once

#include "features/app_notices/notice_runtime.h"
#include "features/whats_new/whats_new_gate.h"
#include "features/whats_new/whats_new_theme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Preferences;

enum class FeedbackEligibility {
    eligible,
    optedOut,
    answered,
    noVersion,
    askedThisVersion,
    askedEnough,
    tooSoon,
    tooFewDays,
    snoozed,
};

enum class FeedbackChoice { liked, note, later, never };

struct FeedbackStrings {
    QString question = QCoreApplication::translate("FeedbackStrings", "ما رأيك في التطبيق؟");
    QString explanation = QCoreApplication::translate("FeedbackStrings", "رأيك يهمّنا، ويساعدنا على تحسين التطبيق.");
    QString like = QCoreApplication::translate("FeedbackStrings", "أعجبني");
    QString note = QCoreApplication::translate("FeedbackStrings", "عندي ملاحظة");
    QString later = QCoreApplication::translate("FeedbackStrings", "لاحقًا");
    QString never = QCoreApplication::translate("FeedbackStrings", "لا تسألني مجددًا");
    QString thanksTitle = QCoreApplication::translate("FeedbackStrings", "شكرًا لك");
    QString thanksText = QCoreApplication::translate("FeedbackStrings", "يسعدنا أن التطبيق أعجبك.");
    QString ok = QCoreApplication::translate("FeedbackStrings", "حسنًا");
    QString noteDraft = QStringLiteral("ملاحظتي على التطبيق:\n");
};

// What the preferences say about the prompt so far.
struct FeedbackRecord {
    std::optional<QDateTime> firstOpen;
    int daysUsed = 0;
    std::optional<QString> askedVersion;
    int shows = 0;
    std::optional<QDateTime> snoozedAt;
    std::optional<QString> outcome;

    static FeedbackRecord read(Preferences& prefs);
};

// Asks a settled user, at a good moment, what they think of the program:
// after two weeks with it and ten days of use, at most once per version and
// three times in all, sixty days apart, and only in a launch no other
// notice took. A good moment is coming back to the shell after twenty
// seconds or more in another screen.
class FeedbackPrompt : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kFirstOpenKey = "feedback_first_open";
    static constexpr const char* kLastDayKey = "feedback_last_day";
    static constexpr const char* kDaysUsedKey = "feedback_days_used";
    static constexpr const char* kAskedVersionKey = "feedback_asked_version";
    static constexpr const char* kShowsKey = "feedback_shows";
    static constexpr const char* kSnoozedAtKey = "feedback_snoozed_at";
    static constexpr const char* kOutcomeKey = "feedback_outcome";
    static constexpr int kMinDaysInstalled = 14;
    static constexpr int kMinDaysUsed = 10;
    static constexpr int kRestDays = 60;
    static constexpr int kMaxShows = 3;
    static constexpr int kAwaySeconds = 20;
    static constexpr int kTickSeconds = 2;
    static constexpr int kQuietChecks = 30;
    static constexpr int kSettleMs = 1200;

    struct Config {
        std::function<QCoro::Task<QString>()> installedVersion;
        std::function<WhatsNewTheme(const QWidget*)> theme;
        // Opens the support chat with `text` waiting in its composer.
        std::function<QCoro::Task<void>(QWidget* context, QString text)> openSupport;
        // Whether a note can reach the maker (a support server is set); the
        // sheet offers no note when it cannot. None: it can.
        std::function<bool()> noteAvailable;
        WhatsNewGate::Presenter presenter;
        std::function<bool()> quiet;
        std::function<bool()> othersClear = &FeedbackPrompt::defaultOthersClear;
        std::shared_ptr<NoticeLifecycle> lifecycle;
        NoticeDelay delay = realNoticeDelay();
        // The real interval between ticks; each tick counts two seconds.
        int tickIntervalMs = kTickSeconds * 1000;
        Preferences* preferences = nullptr;
        FeedbackStrings strings;
    };

    explicit FeedbackPrompt(Config config);
    ~FeedbackPrompt() override;

    void start(QWidget* context);
    void recordUse();
    QCoro::Task<FeedbackEligibility> eligibility();
    static FeedbackEligibility decide(const QString& installed, const QDateTime& now, const FeedbackRecord& record);
    static QString versionName(const QString& installed);
    QCoro::Task<bool> goodMoment();
    static qreal sheetSize(const QWidget* context);
    static bool defaultOthersClear();

    static bool launchShown();
    static void resetLaunchForTesting();

    // One beat of the watch for a good moment: the timer runs it every two
    // seconds while armed.
    void tick();

    bool watching() const { return m_timer.isActive(); }
    bool shown() const { return m_shown; }
    int ticksAway() const { return m_ticksAway; }

private:
    QCoro::Task<void> armIfDue();
    QCoro::Task<bool> offerNow();
    QCoro::Task<void> recordShow();
    QCoro::Task<FeedbackChoice> present(QPointer<QWidget> context);
    QCoro::Task<void> apply(QPointer<QWidget> context, FeedbackChoice choice);
    QCoro::Task<bool> isEligible();
    Preferences& preferences() const;

    Config m_config;
    QPointer<QWidget> m_context;
    bool m_started = false;
    bool m_busy = false;
    bool m_shown = false;
    QTimer m_timer;
    int m_ticksAway = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
