/*
 * Takes a list of broadcast messages from the server's answer, picks one that is due and shows it
 * in a draggable sheet. A check runs from checkNow through offer and offerNow to present, and the
 * steps before present can each end it with nothing shown. The message gives way when a
 * what's-new, update or feedback notice has already been shown in this launch. One static launch
 * record is shared between instances, while the seen flags in the preferences last across
 * launches. The work is done in coroutines that may still be waiting when the object goes away, so
 * several of them watch m_alive through a weak pointer.
 */
#include "features/app_notices/broadcast_notice.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/app_notices/feedback_prompt.h"
#include "features/app_notices/server_notice_sheets.h"
#include "features/app_notices/update_notice.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

// Reading a list never fails: a bad body is kept under its ETag too, so
// every body counts as usable.
BroadcastNotice::BroadcastNotice(Config config)
    : ServerNotice(std::move(config), launch(),
                   {QStringLiteral("/v1/broadcasts"),
                    {QString::fromLatin1(kEtagKey), QString::fromLatin1(kEtagQueryKey), QString::fromLatin1(kBodyKey)},
                    {},
                    QStringLiteral("broadcasts")}),
      m_openRoute(std::move(config.openRoute)), m_openingPush(std::move(config.openingPush)) {}

BroadcastNotice::~BroadcastNotice() = default;

// Static, because the constructor passes it to the base class before this object's own members
// exist. Every instance gets the same record.
ServerNotice::Launch& BroadcastNotice::launch() {
    static Launch broadcasts;
    return broadcasts;
}

bool BroadcastNotice::presentedThisLaunch() { return launch().presented; }

bool BroadcastNotice::holdsThisLaunch() { return launch().held(); }

// An unset whatsNewShown does not count as shown: the comparison holds only for an optional that
// contains true.
bool BroadcastNotice::othersShowed() {
    return NoticeLaunch::instance().whatsNewShown == std::optional<bool>(true) || UpdateNotice::presentedThisLaunch() ||
           FeedbackPrompt::launchShown();
}

void BroadcastNotice::resetLaunchForTesting() { launch().presented = false; }

// Estimates the share of the window's height the sheet needs, from 0.4 to 0.9, or 0.6 without a
// usable window. In a 400 by 800 window a line holds about 42.9 characters, so a 100-character
// body takes 3 lines and a 30-character title, at half as many per line, takes 2. Without a button
// that makes 76 + 122 + 16 + 78 + 30 + 54 + 24 = 400, a share of 0.5.
qreal BroadcastNotice::sheetSize(const QWidget* context, const BroadcastMessage& message, bool hasButton) {
    const QWidget* window = context ? context->window() : nullptr;
    const qreal h = window ? window->height() : 0;
    if (h <= 0) return 0.6;
    const qreal s = 1;  // the desktop draws text at scale 1
    const qreal w = window->width();
    const qreal perLine = std::clamp((w - 48) / (8.2 * s), 20.0, 80.0);
    int bodyLines = 0;
    if (message.body.isEmpty()) {
        bodyLines = 1;
    } else {
        // An empty piece still counts as one line, so blank lines between paragraphs add height.
        for (const QString& piece : message.body.split(u'\n'))
            bodyLines += std::clamp(int(std::ceil(piece.size() / perLine)), 1, 99);
    }
    const int titleLines = std::clamp(int(std::ceil(message.title.size() / (perLine * 0.5))), 1, 4);
    const qreal bottomInset = 0;
    const qreal height =
        titleLines * 38 * s + 122 + 16 + bodyLines * 26 * s + 30 + (hasButton ? 108 : 54) + 24 + bottomInset;
    return std::clamp(height / h, 0.4, 0.9);
}

QList<BroadcastMessage> BroadcastNotice::read(const std::optional<QByteArray>& answer) {
    return answer ? parseBroadcasts(*answer) : QList<BroadcastMessage>();
}

QCoro::Task<QList<BroadcastMessage>> BroadcastNotice::fetch() {
    QCoro::Task<std::optional<QByteArray>> fetching = fetchAnswer();
    const std::optional<QByteArray> answer = co_await std::move(fetching);
    co_return read(answer);
}

QCoro::Task<void> BroadcastNotice::firstCheck() {
    std::weak_ptr<bool> alive = m_alive;
    bool asked = false;
    std::optional<QString> id;
    if (m_openingPush) {
        try {
            // Awaited into a local, not inside the condition: GCC 12 leaks a task
            // awaited in a condition, and crashes when that task has to wait.
            const std::optional<std::optional<QString>> push = co_await m_openingPush();
            // The outer optional tells whether a push asked for a message, the inner one whether
            // it named an id. If the lookup throws, the check goes on as an unasked one.
            if (push) {
                asked = true;
                id = *push;
            }
        } catch (const std::exception&) {}
    }
    if (alive.expired()) co_return;
    co_await checkNow(asked, id);
}

QCoro::Task<bool> BroadcastNotice::checkNow(bool asked, std::optional<QString> id) {
    std::weak_ptr<bool> alive = m_alive;
    m_checking = true;
    bool shown = false;
    try {
        QCoro::Task<std::optional<QByteArray>> taking = takeAnswer();
        const std::optional<QByteArray> answer = co_await std::move(taking);
        QList<BroadcastMessage> list = read(answer);
        if (!alive.expired() && !list.isEmpty()) shown = co_await offer(std::move(list), asked, std::move(id));
    } catch (const std::exception& e) {
        qDebug().noquote() << "broadcasts: check failed —" << e.what();
        shown = false;
    }
    // Reached after a failure too, so an exception does not leave the flag set. The flag is a
    // member and may be touched only while the object lives.
    if (!alive.expired()) m_checking = false;
    co_return shown;
}

QCoro::Task<void> BroadcastNotice::handleResume() {
    if (isDue()) co_await checkNow();
}

QCoro::Task<void> BroadcastNotice::handleReconnect() {
    if (failed() || isDue()) co_await checkNow();
}

QCoro::Task<bool> BroadcastNotice::offer(QList<BroadcastMessage> list, bool asked, std::optional<QString> id) {
    if (m_offering || launch().presented || m_launchTaken) co_return false;
    // An id counts only when a push asked for it; otherwise the choice is made without one.
    if (!asked) id.reset();
    QCoro::Task<bool> offering = whileOffering([this, list = std::move(list), id = std::move(id)]() mutable {
        return offerNow(std::move(list), std::move(id));
    });
    co_return co_await std::move(offering);
}

// A message with no readable seen flag counts as unseen. The flag is stored per message id, under
// kSeenPrefix.
std::optional<BroadcastMessage> BroadcastNotice::due(const QList<BroadcastMessage>& list,
                                                     const std::optional<QString>& id) {
    Preferences& prefs = preferences();
    return pickBroadcast(id, list, Clock::get().now(), [&prefs](const QString& broadcast) {
        return prefs::readBool(prefs, QString::fromLatin1(kSeenPrefix) + broadcast).value_or(false);
    });
}

// Waits for the what's-new outcome, then polls while an update notice holds the launch, for at
// most kUpdateWaitChecks rounds. A hold that outlasts the polling counts as taken. If the object
// dies during a round the answer is also true, so that no member is read afterwards.
QCoro::Task<bool> BroadcastNotice::launchTaken() {
    std::weak_ptr<bool> alive = m_alive;
    const bool whatsNewShown = co_await noticeGateOutcome(m_config.delay);
    if (whatsNewShown) co_return true;
    for (int i = 0; i < kUpdateWaitChecks; ++i) {
        if (!UpdateNotice::holdsThisLaunch() || othersShowed()) break;
        co_await m_config.delay(50);
        if (alive.expired()) co_return true;
    }
    co_return othersShowed() || UpdateNotice::holdsThisLaunch();
}

QCoro::Task<bool> BroadcastNotice::offerNow(QList<BroadcastMessage> list, std::optional<QString> id) {
    std::weak_ptr<bool> alive = m_alive;
    // Asked before the waits so that an empty choice ends at once, and again after them, because
    // the clock and the seen flags may have moved on.
    if (!due(list, id)) co_return false;
    const bool taken = co_await launchTaken();
    if (alive.expired()) co_return false;
    if (taken) {
        m_launchTaken = true;
        co_return false;
    }
    if (!m_hostContext) co_return false;
    const bool quiet = co_await quietScreen();
    if (!quiet) co_return false;
    // Another notice may have come up while this one waited for a quiet screen. Setting
    // m_launchTaken makes offer refuse later lists, whereas a screen that is not quiet leaves them
    // a chance.
    if (othersShowed() || UpdateNotice::holdsThisLaunch()) {
        m_launchTaken = true;
        co_return false;
    }
    const std::optional<BroadcastMessage> chosen = due(list, id);
    if (!chosen || !m_hostContext) co_return false;
    // Seen before it opens: a sheet that fails to open is not offered again
    // unless a push asks for it.
    preferences().setBool(QString::fromLatin1(kSeenPrefix) + chosen->id, true);
    if (!m_hostContext) co_return false;
    // Set before the detached task starts, so a later offer sees the launch as used. The true
    // returned below means that presenting was started, not that the sheet has closed.
    launch().presented = true;
    startDetached(present(*chosen));
    co_return true;
}

// Takes the message by value: it runs detached, and the caller's copy is gone once offerNow
// returns.
QCoro::Task<void> BroadcastNotice::present(BroadcastMessage message) {
    const bool hasButton = message.button.has_value();
    auto themeFor = m_config.theme;
    QPointer<QWidget> host = m_hostContext;
    // The estimate from the text's length can fall short of what the sheet
    // lays out; a sheet built once unseen says how tall it really is.
    const qreal size = [&] {
        if (!host) return sheetSize(host, message, hasButton);
        const BroadcastSheet probe(sheetTheme(themeFor, host), message, {}, {}, hasButton, nullptr);
        return probe.fittedSize(host, sheetSize(host, message, hasButton));
    }();
    auto openUrl = m_config.openUrl;
    auto openRoute = m_openRoute;
    SmoothDraggableSheet::Builder builder = [themeFor, message, hasButton, host, openUrl,
                                             openRoute](QWidget* sheetContext, SheetScrollController* controller) {
        // The callbacks are needed to construct the sheet, so they share a holder that is filled
        // only afterwards. Its QPointer turns null when the sheet is destroyed, and closing then
        // does nothing.
        auto sheet = std::make_shared<QPointer<QWidget>>();
        auto onClose = [sheet] {
            if (*sheet) SmoothDraggableSheet::close(sheet->data());
        };
        // Closes the sheet before following the button. A url takes precedence over a route, and a
        // route also needs the host to be still there.
        auto onAction = [sheet, message, host, openUrl, openRoute] {
            if (*sheet) SmoothDraggableSheet::close(sheet->data());
            if (!message.button) return;
            if (message.button->url) {
                try {
                    if (openUrl) openUrl(*message.button->url);
                } catch (const std::exception&) {}
            } else if (message.button->route && host && openRoute) {
                // The values are passed as parameters, which the coroutine keeps in its own frame.
                // Captures would live in the temporary lambda, which is gone after this statement.
                startDetached([](auto open, QPointer<QWidget> context, QString route) -> QCoro::Task<void> {
                    if (context) co_await open(context.data(), route);
                }(openRoute, host, *message.button->route));
            }
        };
        auto* body = new BroadcastSheet(sheetTheme(themeFor, sheetContext), message, onAction, onClose, hasButton,
                                        controller, sheetContext);
        *sheet = body;
        return static_cast<QWidget*>(body);
    };
    QCoro::Task<void> shown = presentSheet(std::move(builder), size, true);
    co_await std::move(shown);
}
