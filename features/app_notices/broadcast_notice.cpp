#include "features/app_notices/broadcast_notice.h"

#include "core/startup/detached_task.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/app_notices/feedback_prompt.h"
#include "features/app_notices/server_notice_sheets.h"
#include "features/app_notices/update_notice.h"
#include "platform/base/clock.h"
#include "platform/http/network_connectivity.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>

struct BroadcastNotice::Prefetch {
    OneShot<bool> done;
    QList<BroadcastMessage> result;
};

namespace {

QSet<BroadcastNotice*>& live() {
    static QSet<BroadcastNotice*> notices;
    return notices;
}

bool& presentedFlag() {
    static bool flag = false;
    return flag;
}

}  // namespace

BroadcastNotice::BroadcastNotice(Config config) : m_config(std::move(config)) {
    watchNoticeTriggers(
        this, m_config.lifecycle.get(), m_config.connectivity.get(),
        [this] {
            if (m_started) startDetached(handleResume());
        },
        [this] {
            if (m_started) startDetached(handleReconnect());
        });
}

BroadcastNotice::~BroadcastNotice() {
    *m_alive = false;
    live().remove(this);
}

Preferences& BroadcastNotice::preferences() const {
    return m_config.preferences ? *m_config.preferences : Preferences::instance();
}

bool BroadcastNotice::presentedThisLaunch() { return presentedFlag(); }

bool BroadcastNotice::holdsThisLaunch() {
    if (presentedFlag()) return true;
    return std::any_of(live().begin(), live().end(), [](const BroadcastNotice* n) {
        return !n->m_startDone || n->m_checking || n->m_offering;
    });
}

bool BroadcastNotice::othersShowed() {
    return NoticeLaunch::instance().whatsNewShown == std::optional<bool>(true) || UpdateNotice::presentedThisLaunch() ||
           FeedbackPrompt::launchShown();
}

void BroadcastNotice::resetLaunchForTesting() { presentedFlag() = false; }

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
        for (const QString& piece : message.body.split(u'\n'))
            bodyLines += std::clamp(int(std::ceil(piece.size() / perLine)), 1, 99);
    }
    const int titleLines = std::clamp(int(std::ceil(message.title.size() / (perLine * 0.5))), 1, 4);
    const qreal bottomInset = 0;
    const qreal height = titleLines * 38 * s + 122 + 16 + bodyLines * 26 * s + 30 + (hasButton ? 108 : 54) + 24 +
                         bottomInset;
    return std::clamp(height / h, 0.4, 0.9);
}

void BroadcastNotice::checked() {
    m_lastChecked = Clock::get().now();
    m_failed = false;
}

bool BroadcastNotice::isDue() const {
    return !m_lastChecked || m_lastChecked->msecsTo(Clock::get().now()) >= kCheckEveryMs;
}

void BroadcastNotice::prefetch() {
    if (m_started || m_prefetched) return;
    auto kept = std::make_shared<Prefetch>();
    m_prefetched = kept;
    auto run = [](BroadcastNotice* self, std::shared_ptr<Prefetch> into,
                  std::weak_ptr<bool> alive) -> QCoro::Task<void> {
        QList<BroadcastMessage> result;
        try {
            result = co_await self->fetch();
        } catch (const std::exception& e) {
            qDebug().noquote() << "broadcasts: no check this launch —" << e.what();
        }
        if (alive.expired()) co_return;
        into->result = std::move(result);
        into->done.settle(true);
    };
    startDetached(run(this, kept, m_alive));
}

QCoro::Task<QList<BroadcastMessage>> BroadcastNotice::fetch() {
    const std::optional<QString> base = m_config.apiBase ? m_config.apiBase() : std::nullopt;
    if (!base || base->isEmpty() || !m_config.http) co_return QList<BroadcastMessage>();
    std::weak_ptr<bool> alive = m_alive;
    NoticeFetchRequest request;
    request.apiBase = *base;
    request.path = QStringLiteral("/v1/broadcasts");
    request.appKey = m_config.appKey;
    request.platformKey = m_config.platformKey;
    if (m_config.installedVersion) request.installedVersion = co_await m_config.installedVersion();
    request.keys = {QString::fromLatin1(kEtagKey), QString::fromLatin1(kEtagQueryKey), QString::fromLatin1(kBodyKey)};
    // Reading a list never fails: a bad body is kept under its ETag too.
    QCoro::Task<NoticeFetchOutcome> fetching = fetchServerNotice(*m_config.http, preferences(), std::move(request));
    const NoticeFetchOutcome outcome = co_await std::move(fetching);
    if (alive.expired()) co_return QList<BroadcastMessage>();
    switch (outcome.kind) {
    case NoticeFetchOutcome::Kind::answer:
        checked();
        co_return parseBroadcasts(outcome.body);
    case NoticeFetchOutcome::Kind::noContent:
        checked();
        co_return QList<BroadcastMessage>();
    case NoticeFetchOutcome::Kind::failed:
        break;
    }
    m_failed = true;
    co_return QList<BroadcastMessage>();
}

QCoro::Task<void> BroadcastNotice::start(QWidget* context) {
    m_hostContext = context;
    if (m_started) co_return;
    m_started = true;
    live().insert(this);
    std::weak_ptr<bool> alive = m_alive;
    bool asked = false;
    std::optional<QString> id;
    if (m_config.openingPush) {
        try {
            if (const std::optional<std::optional<QString>> push = co_await m_config.openingPush()) {
                asked = true;
                id = *push;
            }
        } catch (const std::exception&) {
        }
    }
    if (alive.expired()) co_return;
    co_await checkNow(asked, id);
    if (alive.expired()) co_return;
    m_prefetched.reset();
    m_startDone = true;
}

QCoro::Task<bool> BroadcastNotice::checkNow(bool asked, std::optional<QString> id) {
    std::weak_ptr<bool> alive = m_alive;
    m_checking = true;
    bool shown = false;
    try {
        QList<BroadcastMessage> list;
        if (std::shared_ptr<Prefetch> early = m_started ? std::exchange(m_prefetched, nullptr) : nullptr) {
            co_await early->done.wait();
            list = early->result;
        } else {
            list = co_await fetch();
        }
        if (!alive.expired() && !list.isEmpty()) shown = co_await offer(std::move(list), asked, std::move(id));
    } catch (const std::exception& e) {
        qDebug().noquote() << "broadcasts: check failed —" << e.what();
        shown = false;
    }
    if (!alive.expired()) m_checking = false;
    co_return shown;
}

QCoro::Task<void> BroadcastNotice::handleResume() {
    if (isDue()) co_await checkNow();
}

QCoro::Task<void> BroadcastNotice::handleReconnect() {
    if (m_failed || isDue()) co_await checkNow();
}

QCoro::Task<bool> BroadcastNotice::offer(QList<BroadcastMessage> list, bool asked, std::optional<QString> id) {
    if (m_offering || presentedFlag() || m_launchTaken) co_return false;
    std::weak_ptr<bool> alive = m_alive;
    m_offering = true;
    try {
        const bool shown = co_await offerNow(std::move(list), asked ? id : std::nullopt);
        if (!alive.expired()) m_offering = false;
        co_return shown;
    } catch (...) {
        if (!alive.expired()) m_offering = false;
        throw;
    }
}

std::optional<BroadcastMessage> BroadcastNotice::due(const QList<BroadcastMessage>& list,
                                                     const std::optional<QString>& id) {
    Preferences& prefs = preferences();
    return pickBroadcast(id, list, Clock::get().now(), [&prefs](const QString& broadcast) {
        return prefs::readBool(prefs, QString::fromLatin1(kSeenPrefix) + broadcast).value_or(false);
    });
}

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
    if (!due(list, id)) co_return false;
    const bool taken = co_await launchTaken();
    if (alive.expired()) co_return false;
    if (taken) {
        m_launchTaken = true;
        co_return false;
    }
    if (!m_hostContext) co_return false;
    if (!noticeScreenQuiet(m_hostContext, m_config.quiet)) {
        const bool quiet = co_await waitForNoticeQuiet(m_hostContext, m_config.quiet, kQuietChecks, m_config.delay);
        if (alive.expired() || !quiet) co_return false;
    }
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
    presentedFlag() = true;
    startDetached(present(*chosen));
    co_return true;
}

QCoro::Task<void> BroadcastNotice::present(BroadcastMessage message) {
    const bool hasButton = message.button.has_value();
    auto themeFor = m_config.theme;
    QPointer<QWidget> host = m_hostContext;
    // The estimate from the text's length can fall short of what the sheet
    // lays out; a sheet built once unseen says how tall it really is.
    const qreal size = [&] {
        if (!host) return sheetSize(host, message, hasButton);
        const WhatsNewTheme theme = themeFor ? themeFor(host) : WhatsNewTheme::forContext(host);
        const BroadcastSheet probe(theme, message, {}, {}, hasButton, nullptr);
        return probe.fittedSize(host, sheetSize(host, message, hasButton));
    }();
    auto openUrl = m_config.openUrl;
    auto openRoute = m_config.openRoute;
    SmoothDraggableSheet::Builder builder = [themeFor, message, hasButton, host, openUrl, openRoute](
                                                QWidget* sheetContext, SheetScrollController* controller) {
        auto sheet = std::make_shared<QPointer<QWidget>>();
        auto onClose = [sheet] {
            if (*sheet) SmoothDraggableSheet::close(sheet->data());
        };
        auto onAction = [sheet, message, host, openUrl, openRoute] {
            if (*sheet) SmoothDraggableSheet::close(sheet->data());
            if (!message.button) return;
            if (message.button->url) {
                try {
                    if (openUrl) openUrl(*message.button->url);
                } catch (const std::exception&) {
                }
            } else if (message.button->route && host && openRoute) {
                startDetached([](auto open, QPointer<QWidget> context, QString route) -> QCoro::Task<void> {
                    if (context) co_await open(context.data(), route);
                }(openRoute, host, *message.button->route));
            }
        };
        const WhatsNewTheme theme = themeFor ? themeFor(sheetContext) : WhatsNewTheme::forContext(sheetContext);
        auto* body = new BroadcastSheet(theme, message, onAction, onClose, hasButton, controller, sheetContext);
        *sheet = body;
        return static_cast<QWidget*>(body);
    };
    WhatsNewGate::Presenter presenter = m_config.presenter;
    std::function<QCoro::Task<void>()> action = [presenter, host, builder, size]() -> QCoro::Task<void> {
        if (!host || !presenter) co_return;
        QCoro::Task<void> shown = presenter(host.data(), builder, size, true);
        co_await std::move(shown);
    };
    QCoro::Task<void> held = NoticeSheets::hold<void>(action);
    co_await std::move(held);
}
