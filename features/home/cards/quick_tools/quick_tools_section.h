#pragma once

#include <QWidget>

#include <functional>

// A tile of the quick tools: the featured home card surface with ink, a
// tap anywhere (or Enter, Return, Space with focus) opening its route. With
// the accent flag a gold bar runs along the start edge of the content.
class QuickToolSurface : public QWidget {
    Q_OBJECT

public:
    QuickToolSurface(QString route, QWidget* content, bool accent, bool fill, std::function<void(const QString&)> open,
                     QWidget* parent = nullptr);
    const QString& route() const { return m_route; }
    void activate();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    // Focus reached by the keyboard is shown; focus a click left is not.
    bool m_keyboardFocus = false;
    QString m_route;
    std::function<void(const QString&)> m_open;
    bool m_pressed = false;
};

// The compass emblem of the guide tile: a still dial with twelve ticks and
// a needle pointing up.
class MiniCompassDial : public QWidget {
    Q_OBJECT

public:
    explicit MiniCompassDial(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The zakat tile above, and below it the Names of God and guide tiles side
// by side (11 : 9), both as tall as the taller and at least 148 tall.
class QuickToolsSection : public QWidget {
    Q_OBJECT

public:
    explicit QuickToolsSection(std::function<void(const QString& route)> open, QWidget* parent = nullptr);
    QList<QuickToolSurface*> tiles() const { return m_tiles; }
    static constexpr int kLowerRowMinHeight = 148;

private:
    QList<QuickToolSurface*> m_tiles;
};
