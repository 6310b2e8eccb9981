#pragma once

#include <QLabel>

#include <functional>

// A plain-text label that acts when clicked or, with the keyboard focus,
// on Return or Space. Without an action it is inert.
class SupportTapLabel : public QLabel {
    Q_OBJECT

public:
    explicit SupportTapLabel(const QString& text, std::function<void()> action = {}, QWidget* parent = nullptr);
    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(m_action); }
    void trigger();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_action;
};
