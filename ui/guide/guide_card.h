#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>

class QPushButton;

// The colours of a tour's card in the window's theme.
struct GuideInk {
    QColor surface, border, secondary, progress, title;
};

GuideInk guideInkFor(const QWidget* context);

// The card's rounded panel.
class GuideCardFrame : public QFrame {
public:
    explicit GuideCardFrame(GuideInk ink, QWidget* parent) : QFrame(parent), m_ink(ink) {}

protected:
    // A press on the card is not a press on the dimmed layer.
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    GuideInk m_ink;
    QImage m_picture;
};

// The step counter with its thin bar, filled from the reading start.
class GuideProgress : public QWidget {
public:
    GuideProgress(int index, int count, GuideInk ink, QWidget* parent);
    QString text() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_index, m_count;
    GuideInk m_ink;
};

// One of the card's text buttons, outlined in gold when `emphasised`.
QPushButton* guideTextAction(const QString& label, bool emphasised, const GuideInk& ink, QWidget* parent);
