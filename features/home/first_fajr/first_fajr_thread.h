#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// The dawn thread under the fajr cell: a short line from the night colour
// (the first adhan, at the right) to gold (the listed fajr, at the left),
// the first adhan's time below it, and while the time between the two runs
// a marker travelling from right to left.
class FirstFajrThread : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThreadWidth = 64;
    static constexpr int kThreadHeight = 8;

    FirstFajrThread(const QString& timeText, std::optional<double> progress, QWidget* parent = nullptr);

    void setProgress(std::optional<double> progress);
    std::optional<double> progress() const { return m_progress; }
    QString caption() const;

    static QColor nightColor(bool dark);
    // Where the marker's centre lies on a thread `width` wide: progress 0 at
    // the right end dot, 1 at the left one; the progress is clamped to 0..1.
    static qreal markerX(qreal width, double progress);

private:
    class Painter;
    Painter* m_thread;
    std::optional<double> m_progress;
    QString m_timeText;
};
