#pragma once

#include "ui/widgets/fa_glyph.h"
#include "platform/base/observable.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QSlider;
class QVariantAnimation;
class SettingsText;

// A 36-unit gold circle that steps a text size: gold at 0.12 behind a gold
// icon while it has an action, faint and deaf to taps without one.
class StudyTextStepButton : public QAbstractButton {
public:
    StudyTextStepButton(FaGlyph icon, const QString& label, QWidget* parent = nullptr);
    // An empty action disables the button.
    void setAction(std::function<void()> action);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_icon;
    std::function<void()> m_action;
};

// The sample of the study text at the scale in force: a gold caption over a
// paragraph in the book face. Its height follows the text and eases to each
// new height, anchored at its top.
class StudyTextSampleCard : public QWidget {
public:
    static constexpr int kResizeMs = 180;

    explicit StudyTextSampleCard(QWidget* parent = nullptr);
    void setScale(double scale);
    // The height the text asks for at the card's width.
    int naturalHeight() const;
    SettingsText* sample() const { return m_sample; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void place();
    void follow(bool animate);

    QLabel* m_caption;
    SettingsText* m_sample = nullptr;
    QVariantAnimation* m_height;
    int m_shown = 0;
};

// The page of the one size of every study text: a sample at the chosen size,
// steps down and up, a slider over the nine steps, the size in percent and a
// way back to the original size. Every change goes to the shared study text
// scale, which the tray, the study pages and the tafsir readers follow.
class StudyTextSizeScreen : public QWidget {
public:
    static constexpr int kResetFadeMs = 200;

    explicit StudyTextSizeScreen(QWidget* parent = nullptr);

    // How many selection clicks were asked for (a desktop has no haptics;
    // the count lets the steps be checked).
    int selectionClicks() const { return m_clicks; }

private:
    void refresh();
    void step(int direction);
    void sliderMoved(int index);
    void setScale(double scale);

    StudyTextSampleCard* m_card;
    StudyTextStepButton* m_smaller;
    StudyTextStepButton* m_larger;
    QSlider* m_slider;
    QLabel* m_percent;
    QAbstractButton* m_reset;
    QGraphicsOpacityEffect* m_resetFade;
    QVariantAnimation* m_resetAnimation;
    std::optional<int> m_drag;
    int m_clicks = 0;
    Subscription m_subscription;
};
