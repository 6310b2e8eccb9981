#pragma once

#include "platform/base/observable.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// Holds one group of a settings screen and builds it again whenever a value
// it watches changes, or the theme in force changes. The rebuild waits for
// the event loop, so a row whose tap set the value is not deleted under its
// own handler, and several changes in one turn rebuild once.
// (No Q_OBJECT: moc cannot read the observable's header, and the class has
// no signals or slots of its own.)
class SettingsObserver : public QWidget {
public:
    using Builder = std::function<QWidget*()>;

    explicit SettingsObserver(Builder builder, QWidget* parent = nullptr);

    template <typename T>
    SettingsObserver* watch(Observable<T>& value) {
        m_subscriptions.push_back(value.subscribe([this](const T&) { scheduleRebuild(); }));
        return this;
    }
    // Every member of a named group of values.
    SettingsObserver* watch(const ObservableGroup& group) {
        for (Subscription& subscription : group.subscribe([this] { scheduleRebuild(); }))
            m_subscriptions.push_back(std::move(subscription));
        return this;
    }

    QWidget* content() const { return m_content; }
    int buildCount() const { return m_builds; }
    // Builds at once (tests, or an owner that knows its inputs changed).
    void rebuild();

protected:
    void changeEvent(QEvent*) override;

private:
    void scheduleRebuild();

    Builder m_builder;
    QPointer<QWidget> m_content;
    std::vector<Subscription> m_subscriptions;
    bool m_pending = false;
    int m_builds = 0;
};
