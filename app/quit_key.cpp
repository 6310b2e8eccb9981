#include "app/quit_key.h"

#include "core/startup/detached_task.h"
#include "features/adhan/adhan_player.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <memory>

namespace {

std::function<void()>& exitHook() {
    static std::function<void()> hook;
    return hook;
}

QCoro::Task<void> quitProgram() {
    try {
        co_await AdhanPlayer::instance().stopAdhan();
    } catch (...) {
        // The voice stops with the process in any case.
    }
    if (exitHook())
        exitHook()();
    else
        QCoreApplication::exit(0);
}

}  // namespace

namespace QuitKey {

void install(QWidget* root) {
    if (!root) return;
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), root);
    key->setObjectName(QStringLiteral("quitKey"));
    key->setContext(Qt::WindowShortcut);
    auto running = std::make_shared<bool>(false);
    QObject::connect(key, &QShortcut::activated, root, [running] {
        // One press ends the program; a repeat while the adhan stops adds nothing.
        if (*running) return;
        *running = true;
        startDetached(quitProgram());
    });
}

void setExitForTesting(std::function<void()> exit) { exitHook() = std::move(exit); }

}  // namespace QuitKey
