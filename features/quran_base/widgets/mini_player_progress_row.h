#pragma once

#include <QColor>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;

// The time labels and scrub bar of the reader's player: right to left, the
// whole length, the bar, and the time heard so far. With a length of at
// least a millisecond the bar runs over it and can be dragged (when a seek
// is wanted); without one it shows a fixed progress and cannot be dragged.
// While the user drags, the bar and the elapsed label follow the finger; the
// release seeks to where it was let go, in whole milliseconds.
class MiniPlayerProgressRow : public QWidget {
public:
    using Ms = std::chrono::milliseconds;

    explicit MiniPlayerProgressRow(QWidget* parent = nullptr);

    // "--:--" without a value; else whole seconds (0..86400) as minutes, not
    // padded, ":" and two-digit seconds, in the user's digits.
    static QString formatTime(std::optional<Ms> value);

    void setTimes(std::optional<Ms> position, std::optional<Ms> duration, double fallbackProgress = 0);
    void setColours(const QColor& track, const QColor& label, const QColor& accent);
    void setOnSeek(std::function<void(qint64 ms)> onSeek);

    bool scrubbable() const;
    // The bar's range and value: milliseconds with a length, else 0..1.
    double maximum() const;
    double value() const;
    std::optional<double> dragValue() const { return m_drag; }
    QString totalText() const;
    QString elapsedText() const;
    QWidget* bar() const { return m_bar; }

private:
    friend class MiniPlayerScrubBar;
    void refresh();
    void dragTo(double value);
    void release();

    std::optional<Ms> m_position;
    std::optional<Ms> m_duration;
    double m_fallback = 0;
    std::optional<double> m_drag;
    std::function<void(qint64)> m_onSeek;
    QColor m_track{0, 0, 0, 40};
    QColor m_labelColour{Qt::black};
    QColor m_accent{0xC5, 0xA0, 0x59};
    QLabel* m_total;
    QWidget* m_bar;
    QLabel* m_elapsed;
};
