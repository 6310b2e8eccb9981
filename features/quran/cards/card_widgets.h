#pragma once

#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_glyph.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "ui/widgets/text_colour.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

// The small pieces the card sheets are made of, in the colours of the
// reader's chrome (which follow the mushaf palette in force).

struct CardChrome {
    QColor surface, border, ink, muted, faint, accent, accentInk, onAccent;
    MushafChrome source;
    // A fixed colour made readable on the chrome.
    QColor tint(const QColor& colour) const { return source.tint(colour); }

    // The chrome of the palette in force; the printed look's without one.
    static CardChrome current();
};

QFont cardFont(double size, int weight);
// A scroll area clear all through, so what is painted behind it shows.
class QScrollArea;
QScrollArea* clearScrollArea(QWidget* parent);
QLabel* cardLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent, bool wrap = false);

// A rounded square with a number in the card gold.
class NumberTile : public QWidget {
public:
    NumberTile(QString number, QColor gold, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_number;
    QColor m_gold;
};

struct CardChip {
    FaGlyph icon;
    QString text;
};

// Chips that wrap onto further lines, 8 apart both ways.
class CardChipRow : public QWidget {
public:
    CardChipRow(QList<CardChip> chips, const CardChrome& chrome, QWidget* parent);
    const QList<CardChip>& chips() const { return m_chips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<QRectF> place(int width) const;
    QList<CardChip> m_chips;
    CardChrome m_chrome;
};

// A rounded button with an icon and a one-line label; the primary one is
// filled with the accent.
class CardActionButton : public QPushButton {
public:
    CardActionButton(FaGlyph icon, const QString& label, bool primary, bool compact, const CardChrome& chrome,
                     const QColor& primaryFill, QWidget* parent);
    void setCentred(bool centred);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    FaGlyph m_icon;
    bool m_primary, m_compact, m_centred = true;
    CardChrome m_chrome;
    QColor m_primaryFill;
};

// A flat text button with a chevron; faint while it has nowhere to go.
class CardStepButton : public QAbstractButton {
public:
    CardStepButton(const QString& label, FaGlyph icon, bool iconFirst, const CardChrome& chrome, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    FaGlyph m_icon;
    bool m_iconFirst;
    CardChrome m_chrome;
};

// A rounded box on the chrome's surface with its border.
class CardBox : public QWidget {
public:
    CardBox(const CardChrome& chrome, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CardChrome m_chrome;
};

// A 34-square tile with corners of 10 and a glyph of 13, tinted with its
// colour; faded and inert while disabled. The study screens' header
// buttons.
class SquareGlyphButton : public QAbstractButton {
public:
    SquareGlyphButton(FaGlyph glyph, const QString& label, const QColor& colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    FaGlyph m_glyph;
    QColor m_colour;
};
