#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class InkRipple;

// Direction-aware placement for the flow's hand-laid widgets: a rectangle
// given from the start side lands on the right in a right-to-left widget.
QRect placeFromStart(const QWidget* parent, const QRect& fromStart);

enum class OnboardingButtonTone { primary, secondary };

// The flow's 56-high button. Enter, Return and Space press it when it has the
// focus; while busy it shows a small spinner instead of its label and takes
// no presses.
class OnboardingButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal kRadius = 12;

    explicit OnboardingButton(OnboardingButtonTone tone, QWidget* parent = nullptr);
    ~OnboardingButton() override;

    void setLabel(const QString& label);
    QString label() const { return text(); }
    void setLeadingIcon(std::optional<FaGlyph> glyph);
    void setTrailingIcon(std::optional<FaGlyph> glyph);
    // Enabled when it has an action and is not busy.
    void setState(bool hasAction, bool busy);
    bool isBusy() const { return m_busy; }
    OnboardingButtonTone tone() const { return m_tone; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    OnboardingButtonTone m_tone;
    std::optional<FaGlyph> m_leading, m_trailing;
    bool m_busy = false;
    qreal m_scale = 1;
    qreal m_spin = 0;
    QVariantAnimation m_press;
    QVariantAnimation m_spinner;
    InkRipple* m_ink;
};

// The 84 by 8 progress track of the top bar, filled from the start side.
class StepCounter : public QWidget {
    Q_OBJECT

public:
    explicit StepCounter(QWidget* parent = nullptr);
    void setStep(int index, int count, bool english);
    qreal targetFraction() const { return m_target; }
    QSize sizeHint() const override { return {84, 8}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_fraction = 0;
    qreal m_target = 0;
    QVariantAnimation m_anim;
};

// Text painted in lines of its width, at most `maxLines`, the last cut with
// an ellipsis.
class ClampedText : public QWidget {
    Q_OBJECT

public:
    explicit ClampedText(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setStyle(const QFont& font, const QColor& color, int maxLines, qreal lineHeight = 1.3);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    bool elided() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines = 1;
    qreal m_lineHeight = 1.3;
};

// One learning point: a fully rounded, faintly filled pill with an icon and
// one line of text.
class LearningPill : public QWidget {
    Q_OBJECT

public:
    LearningPill(FaGlyph icon, QString text, QWidget* parent = nullptr);
    void setLook(const QColor& textColor, const QColor& iconColor, bool dark, qreal height, qreal maxTextWidth,
                 const QFont& font);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_icon;
    QString m_text;
    QColor m_textColor, m_iconColor;
    bool m_dark = false;
    qreal m_height = 38;
    qreal m_maxTextWidth = 246;
    QFont m_font;
};

// The answer of a permission step: green with a check when granted, neutral
// with a clock otherwise. Fades in when it appears.
class PermissionResultChip : public QWidget {
    Q_OBJECT

public:
    explicit PermissionResultChip(QWidget* parent = nullptr);
    void setResult(const QString& text, bool success);
    QString text() const { return m_text; }
    bool success() const { return m_success; }
    void playEntrance();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    bool m_success = false;
    qreal m_progress = 1;
    QVariantAnimation m_enter;
};

// A small line under the choices: a circled exclamation mark, or a spinner
// while a search runs, and the text.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);
    void setStatus(const QString& text, bool spinning);
    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    bool m_spinning = false;
    qreal m_spin = 0;
    QVariantAnimation m_spinner;
};

// The phone-shaped preview: the picture scaled to fit and aligned to the top
// centre, in a rounded frame. Without a picture, the step's icon.
class PhonePreview : public QWidget {
    Q_OBJECT

public:
    explicit PhonePreview(QWidget* parent = nullptr);
    void setPicture(const QImage& image, FaGlyph fallback);
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    FaGlyph m_fallback;
};
