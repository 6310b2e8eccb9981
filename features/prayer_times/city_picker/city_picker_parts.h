#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"
#include "ui/widgets/text_colour.h"

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

// The drawn pieces of the city picker: cards, pressable tiles, chips, the
// search field and the loading and empty states. Colours come from the
// theme in force at paint time.
namespace city_picker {

QLabel* makeLabel(const QString& text, int pixelSize, int weight, QWidget* parent = nullptr);

// A rounded card in the settings cards' fill and border; `selected` draws
// it with a gold border.
class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setRadius(qreal radius) { m_radius = radius; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_selected = false;
    qreal m_radius = 20;
};

// A card that runs an action on a click, Enter or Space, with ink and a
// focus ring.
class PressableCard : public Card {
    Q_OBJECT

public:
    explicit PressableCard(std::function<void()> onPress, QWidget* parent = nullptr);
    void press();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    std::function<void()> m_onPress;
    InkRipple m_ink;
    bool m_pressed = false;
};

// A small pill of text; highlighted ones are gold. With an action it is a
// button (suggestions), without one a label.
class Chip : public QWidget {
    Q_OBJECT

public:
    Chip(const QString& text, bool highlighted, std::function<void()> onPress = {}, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QString m_text;
    bool m_highlighted;
    std::function<void()> m_onPress;
};

// A turning arc while something loads.
class BusyRing : public QWidget {
    Q_OBJECT

public:
    explicit BusyRing(int diameter, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int m_diameter;
    qreal m_turn = 0;
    QVariantAnimation m_spin;
};

// One-line search field, right to left, with a leading search glyph and a
// clear button at its end while it holds text. `onClear` runs after the
// button emptied it.
class SearchStage : public QLineEdit {
    Q_OBJECT

public:
    SearchStage(const QString& hint, std::function<void()> onClear, QWidget* parent = nullptr);
    // Puts text in with the caret at its end.
    void putText(const QString& text);
    QAction* clearAction() const { return m_clear; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void()> m_onClear;
    QAction* m_clear;
};

// "لا توجد نتائج" and its hint, centred.
QWidget* emptyState(const QString& title, const QString& hint);
// A progress ring centred in a box 220 high.
QWidget* centeredBusy();

}  // namespace city_picker
