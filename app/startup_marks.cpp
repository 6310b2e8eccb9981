#include "app/startup_marks.h"

#include "features/home/screen/home_screen.h"
#include "platform/engine/engine.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void mark(const char* name) {
    std::fprintf(stderr, "[start-mark] %s %lld\n", name, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

// Home counts as shown as the tests count it: the page is there, its
// progress ring gone and its sections laid out.
bool homeShown(QWidget* root) {
    const QList<HomeScreen*> homes = root->findChildren<HomeScreen*>();
    for (HomeScreen* home : homes)
        if (home->isVisible() && !home->isShowingProgress() && !home->shownSections().isEmpty()) return true;
    return false;
}

}  // namespace

bool StartMarks::enabled() {
    static const bool on = qEnvironmentVariableIsSet("SABELUNE_START_MARKS");
    return on;
}

void StartMarks::note(const char* name) {
    if (enabled()) mark(name);
}

void StartMarks::watch(Engine& engine, QWidget* root) {
    if (!enabled()) return;
    engine.addNextFrameCallback([] { mark("first-frame"); });
    // Looked at every frame's worth of time until home is there; only a run
    // that asked for the marks pays for it.
    auto* poll = new QTimer(root);
    poll->setInterval(5);
    QPointer<QWidget> watched(root);
    QObject::connect(poll, &QTimer::timeout, root, [poll, watched] {
        if (!watched || !homeShown(watched)) return;
        mark("home");
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}
