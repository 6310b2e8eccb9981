#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"

#include <QString>
#include <QWidget>

#include <functional>

// A 42 × 36 pressable area holding a glyph at 20 (86 % of the text colour
// when enabled, 22 % when disabled); a disabled button ignores taps.
class MiniStepButton : public QWidget {
    Q_OBJECT

public:
    MiniStepButton(FaGlyph glyph, bool enabled, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isStepEnabled() const { return m_enabled; }
    void tap();
    QSize sizeHint() const override { return {42, 36}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    FaGlyph m_glyph;
    bool m_enabled;
    std::function<void()> m_onTap;
    InkRipple m_ink;
    bool m_pressed = false;
};

// The value label and a pill with a minus and a plus button. It changes
// nothing by itself: each button reports value − 1 or value + 1 while the
// value is inside [minimum, maximum], and the owner rebuilds it.
class SettingsInlineStepper : public QWidget {
    Q_OBJECT

public:
    struct Options {
        int value = 0;
        int minimum = 0;
        int maximum = 0;
        QString unit{};
        std::function<void(int)> onChanged{};
    };

    explicit SettingsInlineStepper(Options options, QWidget* parent = nullptr);

    // "0 د", "+3 د", "-3 د" in the chosen digits.
    static QString label(int value, const QString& unit);

    MiniStepButton* minusButton() const { return m_minus; }
    MiniStepButton* plusButton() const { return m_plus; }
    QString labelText() const;

private:
    MiniStepButton* m_minus;
    MiniStepButton* m_plus;
    QWidget* m_pill;
    class SettingsText* m_label;
    QString m_labelText;
};
