#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/support/support_style.h"
#include "platform/audio/audio_deferred.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

// The chat's own controls, drawn where the host offers none of its own.
namespace support_ui {

// A round icon button; without an action it is faded and inert.
class BuiltInButton : public QAbstractButton {
public:
    BuiltInButton(FaGlyph glyph, std::function<void()> action, bool prominent, const SupportStyle& style,
                  QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_glyph;
    std::function<void()> m_action;
    bool m_prominent;
    SupportStyle m_style;
};

// A translucent panel around one child.
class BuiltInGlass : public QWidget {
public:
    BuiltInGlass(QWidget* child, qreal radius, const SupportStyle& style, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_radius;
    SupportStyle m_style;
};

// A panel rising from the bottom of the screen over a dimmed backdrop;
// Escape or a click outside closes it.
class BuiltInSheet : public QWidget {
public:
    BuiltInSheet(QWidget* over, const SupportStyle& style);
    void setContent(QWidget* content);
    // Gone with the screen also counts as closed.
    ~BuiltInSheet() override;
    std::shared_ptr<AudioDeferred<bool>> closed = AudioDeferred<bool>::create();

protected:
    bool eventFilter(QObject*, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    SupportStyle m_style;
    QWidget* m_panel;
    QVBoxLayout* m_layout;
};

// The toolbar's ground: the page colour fading out downwards, so the list
// slides under it.
class ToolbarFade : public QWidget {
public:
    ToolbarFade(QColor color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

}  // namespace support_ui
