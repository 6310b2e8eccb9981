#pragma once

#include "core/constants/prayer_name.h"
#include "platform/base/observable.h"
#include "features/prayer_times/hero_display_state.h"

#include <QDateTime>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

class PrayerTimesController;
class QLabel;
class QStackedLayout;
class RollingNumber;

// The filled fraction of the hero's bar: 1 when the stretch is empty or
// reversed, else the whole seconds since start over the whole seconds of
// the stretch, clamped to 0..1.
double heroProgress(const QDateTime& start, const QDateTime& end, const QDateTime& now);

// The rounded frame of the hero: the prayer's picture (or the plain
// background, as the settings choose) under a veil that keeps white text
// readable, with a soft shadow. The painted background is cached and
// painted again only when the picture, the size or the theme changes.
class HeroFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kRadius = 20;
    static constexpr int kShadowRoom = 26;  // below the frame, for its shadow
    static constexpr int kShadowBlur = 18;  // how far the shadow's edge spreads

    explicit HeroFrame(QWidget* parent = nullptr);

    // The picture path to show, or empty for the plain background.
    void setPicture(const QString& path);
    const QString& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString m_picture;
    QPixmap m_cache;
    bool m_cacheDark = false;
};

// The hero section: the countdown to the next prayer (or to the iqamah, or
// since the last prayer in the elapsed view) with its bar and bounds, over
// the picture of that part of the day. It follows the prayer-times
// controller's hero state and updates its texts in place at every tick.
class HeroBanner : public QWidget {
    Q_OBJECT

public:
    enum class Mode { failed, waiting, showing };

    explicit HeroBanner(PrayerTimesController& controller, QWidget* parent = nullptr);
    ~HeroBanner() override;

    Mode mode() const { return m_mode; }
    QString headline() const;
    QString countdown() const;
    QString startText() const;  // label and time of the start side
    QString endText() const;
    double progress() const { return m_progress; }
    QString picture() const;
    QString tapHint() const { return m_column->accessibleDescription(); }
    QString accessibleLabel() const { return m_column->accessibleName(); }
    // A tap on the countdown column, as the pointer gives it.
    void tapColumn();

    // Pictures the frame shows for each phase of the state.
    static QString pictureFor(PrayerName prayer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showState(const HeroDisplayState& state);
    void fitCountdown();

    PrayerTimesController& m_controller;
    Mode m_mode = Mode::waiting;
    HeroFrame* m_frame = nullptr;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_waiting = nullptr;
    QWidget* m_column = nullptr;
    QLabel* m_headline = nullptr;
    QWidget* m_countdownBox = nullptr;
    RollingNumber* m_countdown = nullptr;
    qreal m_countdownSize = 0;
    QWidget* m_bar = nullptr;
    double m_progress = 0;
    QLabel* m_startLabel = nullptr;
    QLabel* m_startTime = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_endTime = nullptr;
    std::vector<Subscription> m_subscriptions;
};
