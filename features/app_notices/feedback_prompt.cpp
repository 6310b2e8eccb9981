/*
 * Decides when to ask the user for feedback, shows the sheet and stores the answer. start()
 * records the day's use and arms a timer if the stored record allows a question; the timer's ticks
 * measure how long the shell was covered, and a long enough absence leads through goodMoment() to
 * offerNow(). That path waits for a quiet screen, checks its conditions again, records the show
 * and only then presents the sheet and applies the choice. Preferences carry the record between
 * launches, while a process-wide flag tells the other notices that this launch is taken.
 * Coroutines hold a weak pointer to m_alive and test it after waiting, because the prompt can be
 * destroyed in between.
 */
#include "features/app_notices/feedback_prompt.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/feedback_sheet.h"
#include "features/app_notices/update_notice.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <algorithm>

namespace {

// One flag for the whole process, so it outlives a prompt and is seen by callers that have no
// prompt at hand.
bool& launchFlag() {
    static bool flag = false;
    return flag;
}

// Gives the local calendar day with padded numbers, such as 2024-03-05. recordUse() compares it
// only for equality, so a change of date in either direction counts as another day.
QString dayOf(const QDateTime& at) {
    const QDate d = at.toLocalTime().date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Times are stored as milliseconds since the epoch. A missing value stays empty instead of
// becoming 1970, which decide() would take for a very old first open.
std::optional<QDateTime> timeAt(Preferences& prefs, const char* key) {
    const std::optional<qint64> ms = prefs::readInt(prefs, QString::fromLatin1(key));
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

// The shell is the page on top: another page pushed over it hides it.
bool shellOnTop(const QWidget* context) { return context && context->isVisible(); }

}  // namespace

// A fresh profile gives zero counts and empty optionals, and decide() then answers tooSoon for a
// valid version because firstOpen is missing.
FeedbackRecord FeedbackRecord::read(Preferences& prefs) {
    FeedbackRecord r;
    r.firstOpen = timeAt(prefs, FeedbackPrompt::kFirstOpenKey);
    r.daysUsed = int(prefs::readInt(prefs, QString::fromLatin1(FeedbackPrompt::kDaysUsedKey)).value_or(0));
    r.askedVersion = prefs::readString(prefs, QString::fromLatin1(FeedbackPrompt::kAskedVersionKey));
    r.shows = int(prefs::readInt(prefs, QString::fromLatin1(FeedbackPrompt::kShowsKey)).value_or(0));
    r.snoozedAt = timeAt(prefs, FeedbackPrompt::kSnoozedAtKey);
    r.outcome = prefs::readString(prefs, QString::fromLatin1(FeedbackPrompt::kOutcomeKey));
    return r;
}

FeedbackPrompt::FeedbackPrompt(Config config) : m_config(std::move(config)) {
    // The timer is only configured here; armIfDue() starts it once the user is eligible.
    m_timer.setInterval(m_config.tickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

// Waiting coroutines test expired(), which turns true when the m_alive member itself is destroyed,
// just after this body.
FeedbackPrompt::~FeedbackPrompt() { *m_alive = false; }

Preferences& FeedbackPrompt::preferences() const {
    return m_config.preferences ? *m_config.preferences : Preferences::instance();
}

bool FeedbackPrompt::launchShown() { return launchFlag(); }
void FeedbackPrompt::resetLaunchForTesting() { launchFlag() = false; }

// Drops the build number, so 1.0.0+1 and 1.0.0+2 are both 1.0.0 and a new build alone does not
// allow another question.
QString FeedbackPrompt::versionName(const QString& installed) {
    const QString trimmed = installed.trimmed();
    const qsizetype plus = trimmed.indexOf(u'+');
    return plus < 0 ? trimmed : trimmed.left(plus);
}

// The order decides which reason is reported when several apply: a stored outcome ends the matter
// before version, counts or times are looked at. Without an outcome, a user who opened the program
// 20 days ago, used it on 12 days and was last asked 30 days ago about an older version gets
// snoozed; at 60 days the answer becomes eligible.
FeedbackEligibility FeedbackPrompt::decide(const QString& installed, const QDateTime& now,
                                           const FeedbackRecord& record) {
    if (record.outcome == std::optional<QString>(QStringLiteral("never"))) return FeedbackEligibility::optedOut;
    if (record.outcome) return FeedbackEligibility::answered;
    const QString version = versionName(installed);
    if (version.isEmpty()) return FeedbackEligibility::noVersion;
    if (record.askedVersion == std::optional<QString>(version)) return FeedbackEligibility::askedThisVersion;
    if (record.shows >= kMaxShows) return FeedbackEligibility::askedEnough;
    // Must be 64-bit: 60 rest days are 5,184,000,000 ms, more than a 32-bit int holds.
    constexpr qint64 kDayMs = 24LL * 3600 * 1000;
    // A clock set back before the first open gives a negative span, which also counts as too soon.
    if (!record.firstOpen || record.firstOpen->msecsTo(now) < kMinDaysInstalled * kDayMs)
        return FeedbackEligibility::tooSoon;
    if (record.daysUsed < kMinDaysUsed) return FeedbackEligibility::tooFewDays;
    if (!record.snoozedAt || record.snoozedAt->msecsTo(now) >= kRestDays * kDayMs) return FeedbackEligibility::eligible;
    return FeedbackEligibility::snoozed;
}

QCoro::Task<FeedbackEligibility> FeedbackPrompt::eligibility() {
    QString installed;

    // Without this callback the version stays empty, and decide() answers noVersion unless an
    // outcome is already stored.
    if (m_config.installedVersion) installed = co_await m_config.installedVersion();
    co_return decide(installed, Clock::get().now(), FeedbackRecord::read(preferences()));
}

QCoro::Task<bool> FeedbackPrompt::isEligible() {
    const FeedbackEligibility e = co_await eligibility();
    co_return e == FeedbackEligibility::eligible;
}

bool FeedbackPrompt::defaultOthersClear() {
    // An undecided what's-new gate is not clear yet.
    return NoticeLaunch::instance().whatsNewShown == std::optional<bool>(false) && !UpdateNotice::holdsThisLaunch() &&
           !BroadcastNotice::holdsThisLaunch();
}

// Returns the share of the window height that 480 pixels take, kept between 0.45 and 0.9. A height
// of 800 gives 0.6, 1200 gives 0.4 and is raised to 0.45, and 500 gives 0.96 and is cut to 0.9.
// Without a window or a height it falls back to 0.6.
qreal FeedbackPrompt::sheetSize(const QWidget* context) {
    const QWidget* window = context ? context->window() : nullptr;
    const qreal h = window ? window->height() : 0;
    if (h <= 0) return 0.6;
    const qreal s = 1;  // the desktop draws text at scale 1, with no bottom inset
    return std::clamp(((s - 1) * 360 + 480 + 0) / h, 0.45, 0.9);
}

void FeedbackPrompt::recordUse() {
    Preferences& prefs = preferences();
    const QDateTime now = Clock::get().now();
    // Written once and never moved, since the 14 days are counted from it.
    if (!prefs.contains(QString::fromLatin1(kFirstOpenKey)))
        prefs.setInt(QString::fromLatin1(kFirstOpenKey), now.toMSecsSinceEpoch());
    const QString day = dayOf(now);
    // Resuming several times on one day adds nothing; the count grows only when the day differs
    // from the last one stored.
    if (prefs::readString(prefs, QString::fromLatin1(kLastDayKey)) != std::optional<QString>(day)) {
        prefs.setString(QString::fromLatin1(kLastDayKey), day);
        prefs.setInt(QString::fromLatin1(kDaysUsedKey),
                     prefs::readInt(prefs, QString::fromLatin1(kDaysUsedKey)).value_or(0) + 1);
    }
}

void FeedbackPrompt::start(QWidget* context) {
    // Taken on a repeated call too, so the prompt follows a new shell widget without connecting or
    // recording twice.
    m_context = context;
    if (m_started) return;
    m_started = true;
    if (m_config.lifecycle)
        connect(m_config.lifecycle.get(), &NoticeLifecycle::resumed, this, [this] {
            try {
                recordUse();
            } catch (const std::exception& e) {
                qDebug().noquote() << "feedback: use not recorded —" << e.what();
            }
            startDetached(armIfDue());
        });
    // A failure to record the use is logged and does not keep the prompt from being armed.
    try {
        recordUse();
    } catch (const std::exception& e) {
        qDebug().noquote() << "feedback: use not recorded —" << e.what();
    }
    startDetached(armIfDue());
}

// Called at start and on each resume, so a user who becomes eligible while the program stays open
// is picked up at the next resume.
QCoro::Task<void> FeedbackPrompt::armIfDue() {
    if (m_timer.isActive() || m_shown) co_return;
    std::weak_ptr<bool> alive = m_alive;
    const bool eligible = co_await isEligible();
    // The timer is tested again because another call may have armed it while this one waited;
    // going on would reset an absence already being counted.
    if (alive.expired() || !eligible || m_timer.isActive() || m_shown) co_return;
    m_ticksAway = 0;
    m_timer.start();
}

void FeedbackPrompt::tick() {
    if (!m_context || m_busy) return;
    // Time in the background neither adds to the absence nor clears it: 6 ticks away, a pause and
    // 4 more ticks still make 20 seconds.
    if (m_config.lifecycle && !m_config.lifecycle->inForeground()) return;
    if (shellOnTop(m_context)) {
        // Ten ticks away give 20 seconds and an offer on return; nine give 18 and none. The count
        // is cleared either way, so short absences do not add up.
        const int away = m_ticksAway * kTickSeconds;
        m_ticksAway = 0;
        // The lambda takes the prompt as a parameter because parameters are copied into the
        // coroutine's frame, while captures would die with the temporary lambda at the end of this
        // statement.
        if (away >= kAwaySeconds)
            startDetached([](FeedbackPrompt* self) -> QCoro::Task<void> { co_await self->goodMoment(); }(this));
    } else {
        ++m_ticksAway;
    }
}

QCoro::Task<bool> FeedbackPrompt::goodMoment() {
    if (m_busy || m_shown) co_return false;
    std::weak_ptr<bool> alive = m_alive;
    // Keeps ticks and further calls out while an offer waits, which can take several seconds.
    m_busy = true;
    bool shown = false;
    try {
        shown = co_await offerNow();
    } catch (const std::exception& e) {
        qDebug().noquote() << "feedback: not offered —" << e.what();
        shown = false;
    }
    // The member may be touched only while the prompt still exists; a failed offer frees it for a
    // later moment.
    if (!alive.expired()) m_busy = false;
    co_return shown;
}

QCoro::Task<bool> FeedbackPrompt::offerNow() {
    std::weak_ptr<bool> alive = m_alive;
    QPointer<QWidget> context = m_context;
    std::function othersClear = [this] { return m_config.othersClear ? m_config.othersClear() : defaultOthersClear(); };
    if (!context || !othersClear()) co_return false;
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    const bool eligible = co_await isEligible();
    if (!eligible || alive.expired() || !context) co_return false;
    // Gives the page the user came back to 1.2 seconds to settle before the screen is judged.
    co_await m_config.delay(kSettleMs);
    if (alive.expired() || !context) co_return false;
    int streak = 0;
    bool quiet = false;
    // Looks up to 30 times, 400 ms apart, for three quiet checks in a row. At best that takes 800
    // ms; a single busy check starts the streak over, and a screen that never settles ends the
    // offer after 12 seconds of waiting.
    for (int i = 0; i < kQuietChecks && context; ++i) {
        if (noticeScreenQuiet(context, m_config.quiet)) {
            if (++streak >= 3) {
                quiet = true;
                break;
            }
        } else {
            streak = 0;
        }
        co_await m_config.delay(400);
        if (alive.expired()) co_return false;
    }
    // Asked a second time because another notice may have taken the launch during the waits above.
    if (!quiet || !othersClear()) co_return false;
    const bool stillEligible = co_await isEligible();
    if (!stillEligible || alive.expired() || !context || m_shown) co_return false;
    // Set before the next wait, so no second offer can get past the checks while the show is being
    // recorded.
    m_shown = true;
    launchFlag() = true;
    m_timer.stop();
    // Recorded before the sheet opens, so closing the program with the question on screen still
    // counts as a show.
    co_await recordShow();
    // From here the answer is true even if the prompt is gone, as the show is counted and the
    // launch taken.
    if (alive.expired()) co_return true;
    if (context) {
        const FeedbackChoice choice = co_await present(context);
        if (alive.expired()) co_return true;
        co_await apply(context, choice);
    }
    co_return true;
}

QCoro::Task<void> FeedbackPrompt::recordShow() {
    QString installed;

    if (m_config.installedVersion) installed = co_await m_config.installedVersion();
    Preferences& prefs = preferences();
    prefs.setString(QString::fromLatin1(kAskedVersionKey), versionName(installed));
    prefs.setInt(QString::fromLatin1(kShowsKey), prefs::readInt(prefs, QString::fromLatin1(kShowsKey)).value_or(0) + 1);
    // The 60 days of rest start at the show itself; choosing later moves them to the time of that
    // answer.
    prefs.setInt(QString::fromLatin1(kSnoozedAtKey), Clock::get().nowMs());
}

QCoro::Task<FeedbackChoice> FeedbackPrompt::present(QPointer<QWidget> context) {
    // Shared by the builder, its callbacks and this coroutine, so the choice survives a rebuild of
    // the sheet.
    auto kept = std::make_shared<std::optional<FeedbackChoice>>();
    auto themeFor = m_config.theme;
    const FeedbackStrings strings = m_config.strings;
    const bool offerNote = !m_config.noteAvailable || m_config.noteAvailable();
    SmoothDraggableSheet::Builder builder = [themeFor, strings, kept, offerNote](QWidget* sheetContext,
                                                                                 SheetScrollController* controller) {
        // The callbacks are made before the sheet exists, so they reach it through this shared
        // slot, filled in below. The QPointer turns null when the sheet is deleted.
        auto sheet = std::make_shared<QPointer<QWidget>>();
        auto done = [sheet] {
            if (*sheet) SmoothDraggableSheet::close(sheet->data());
        };
        auto choose = [sheet, kept](FeedbackChoice choice) {
            // Only the first choice counts. Liked leaves the sheet open for the thanks; the other
            // choices close it at once.
            if (*kept) return;
            *kept = choice;
            if (choice != FeedbackChoice::liked && *sheet) SmoothDraggableSheet::close(sheet->data());
        };
        const WhatsNewTheme theme = themeFor ? themeFor(sheetContext) : WhatsNewTheme::forContext(sheetContext);
        auto* body = new FeedbackSheet(theme, strings, choose, done, true, controller, sheetContext, offerNote);
        // A sheet built again for a new theme starts where the user was.
        if (*kept == FeedbackChoice::liked) body->showThanks();
        *sheet = body;
        return static_cast<QWidget*>(body);
    };
    WhatsNewGate::Presenter presenter = m_config.presenter;
    // The sheet is as tall as its question and answers need, built once
    // unseen to measure them.
    const qreal size = [&] {
        if (!context) return sheetSize(context);
        const WhatsNewTheme theme = themeFor ? themeFor(context) : WhatsNewTheme::forContext(context);
        // Gets the same strings and note setting as the real sheet, so that it measures the same
        // rows; its callbacks are empty because nobody can click it.
        const FeedbackSheet probe(theme, strings, {}, {}, true, nullptr, nullptr, offerNote);
        return probe.fittedSize(context, sheetSize(context));
    }();
    // The captures live in the closure and not in the coroutine's frame, so action stays a local
    // here until the wait is over.
    std::function<QCoro::Task<void>()> action = [presenter, context, builder, size]() -> QCoro::Task<void> {
        if (!context || !presenter) co_return;
        QCoro::Task<void> shown = presenter(context.data(), builder, size, true);
        co_await std::move(shown);
    };
    QCoro::Task<void> held = NoticeSheets::hold<void>(action);
    co_await std::move(held);
    // A sheet closed without a choice counts as later.
    co_return kept->value_or(FeedbackChoice::later);
}

QCoro::Task<void> FeedbackPrompt::apply(QPointer<QWidget> context, FeedbackChoice choice) {
    Preferences& prefs = preferences();
    // Liked, note and never store an outcome, after which decide() never answers eligible again;
    // later stores only a time.
    switch (choice) {
    case FeedbackChoice::liked:
        prefs.setString(QString::fromLatin1(kOutcomeKey), QStringLiteral("liked"));
        break;
    case FeedbackChoice::note:
        prefs.setString(QString::fromLatin1(kOutcomeKey), QStringLiteral("note"));
        // The outcome is already stored here, so the question stays answered even if opening the
        // support chat fails.
        if (context && m_config.openSupport) {
            QCoro::Task<void> opening = m_config.openSupport(context.data(), m_config.strings.noteDraft);
            co_await std::move(opening);
        }
        break;
    case FeedbackChoice::later:
        prefs.setInt(QString::fromLatin1(kSnoozedAtKey), Clock::get().nowMs());
        break;
    case FeedbackChoice::never:
        prefs.setString(QString::fromLatin1(kOutcomeKey), QStringLiteral("never"));
        break;
    }
}
