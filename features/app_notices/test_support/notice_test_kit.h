#pragma once

#include "ui/notices/notice_sheets.h"
#include "features/app_notices/notice_runtime.h"
#include "features/whats_new/whats_new_gate.h"
#include "features/whats_new/whats_new_theme.h"
#include "testing/fake_clock.h"

#include <QTest>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// A lifecycle a test moves by hand.
class FakeNoticeLifecycle : public NoticeLifecycle {
public:
    std::optional<Qt::ApplicationState> state() const override { return m_state; }
    void set(Qt::ApplicationState state) { m_state = state; }
    void resume() {
        m_state = Qt::ApplicationActive;
        emit resumed();
    }

private:
    std::optional<Qt::ApplicationState> m_state = Qt::ApplicationActive;
};

// What a notice handed to its presenter, with the body it built.
struct PresentedSheet {
    qreal size = 0;
    bool dismissible = true;
    int openCount = 0;
    std::shared_ptr<QWidget> body;
};

// A shown window standing for the shell, a presenter that builds the body
// and lets the test act on it before the sheet "closes", and waits that
// move the fake clock instead of sleeping.
class NoticeTestKit {
public:
    NoticeTestKit() {
        host.resize(480, 800);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host)) qWarning("the host window did not show");
        NoticeLaunch::resetForTesting();
    }
    ~NoticeTestKit() { NoticeLaunch::resetForTesting(); }

    WhatsNewGate::Presenter presenter() {
        return [this](QWidget*, SmoothDraggableSheet::Builder builder, qreal size, bool dismissible) {
            return present(this, std::move(builder), size, dismissible);
        };
    }
    NoticeDelay delay() {
        return [this](int ms) -> QCoro::Task<void> {
            clock.advanceMs(ms);
            if (onWait) onWait(ms);
            // A real millisecond passes, so other work (a fetch in flight)
            // goes on meanwhile as it would during the real wait.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        };
    }
    static WhatsNewTheme theme(const QWidget*) { return WhatsNewTheme::build(false, false); }

    // Settles the what's-new outcome of the launch.
    static void whatsNew(bool shown) {
        NoticeLaunch::instance().whatsNewOutcome.settle(shown);
        NoticeLaunch::instance().whatsNewShown = shown;
    }

    template <typename T>
    T* lastBody() const {
        return presented.isEmpty() ? nullptr : qobject_cast<T*>(presented.last().body.get());
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    QWidget host;
    std::shared_ptr<FakeNoticeLifecycle> lifecycle = std::make_shared<FakeNoticeLifecycle>();
    QList<PresentedSheet> presented;
    // Runs on the built body while the sheet is "open".
    std::function<void(QWidget* body)> onPresent;
    std::function<void(int ms)> onWait;

private:
    static QCoro::Task<void> present(NoticeTestKit* self, SmoothDraggableSheet::Builder builder, qreal size,
                                     bool dismissible) {
        PresentedSheet sheet;
        sheet.size = size;
        sheet.dismissible = dismissible;
        sheet.openCount = NoticeSheets::openCount().value();
        sheet.body.reset(builder(&self->host, nullptr));
        sheet.body->setParent(nullptr);
        self->presented << sheet;
        if (self->onPresent) self->onPresent(sheet.body.get());
        co_return;
    }
};
