#pragma once

#include "core/study_marks/browse_feature.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_glyph.h"
#include "features/quran_base/controller/study_text_utils.h"

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>
#include <QMargins>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QVariantAnimation;

// Small pieces of the browsing and saved-content screens.

// Styles of study material: the interface font at 13 (line height 1.65) in
// the ink colour, and the source lines at 11, weight 600, muted.
AppTextStyle browseBodyStyle(const QColor& ink);
AppTextStyle browseSubtleStyle(const QColor& muted);

// Rich-text pieces: one styled run (sizes times `scale`), a block with a
// line box in pixels, the runs of a study text with its Quran quotations.
QString browseSpan(const QString& text, const AppTextStyle& style, qreal scale);
QString browseBlock(const QString& spans, qreal lineBox);
QString browseRuns(const QList<StudyTextUtils::StyledRun>& runs, qreal scale);
// A wrapping rich-text label; selectable text keeps its mouse events.
QLabel* browseRichLabel(const QString& html, bool rtl, bool selectable);
// A rounded tint behind one rich-text line.
QWidget* browseChip(const QString& html, const QColor& fill, qreal radius, QMargins padding, QColor border = {});
// A space of `height` with a one-pixel rule across its middle.
QWidget* browseDivider(int height, const QColor& color);

// A rounded box filled with a colour (optionally bordered).
class BrowseBox : public QWidget {
public:
    BrowseBox(QColor fill, qreal radius, QColor border = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill, m_border;
    qreal m_radius;
};

// Children laid in rows, right to left, wrapping at the width.
class BrowseFlow : public QWidget {
public:
    BrowseFlow(int spacing, int runSpacing, QWidget* parent = nullptr);
    void addChild(QWidget* child);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int place(int width, bool apply) const;
    QList<QWidget*> m_children;
    int m_spacing, m_runSpacing;
};

// A small turning ring in a colour.
class BrowseSpinner : public QWidget {
public:
    BrowseSpinner(int side, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    QTimer* m_timer;
    int m_angle = 0;
};

// A downward chevron, turned half a turn while open; `animate` turns it
// there over 200 ms.
class BrowseChevron : public QWidget {
public:
    BrowseChevron(qreal size, QColor color, bool open, bool animate, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_size;
    QColor m_color;
    qreal m_turn;
    QVariantAnimation* m_animation;
};

// The one-line search field: a magnifier at its start, a clear button
// while it holds text, a gold border while focused.
class BrowseSearchField : public QLineEdit {
    Q_OBJECT

public:
    BrowseSearchField(const QString& hint, bool dark, std::function<void(const QString&)> onChanged,
                      QWidget* parent = nullptr);
    // Whether focus draws the gold border (on by default).
    void setFocusBorder(bool on) { m_focusBorder = on; }

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    bool m_dark;
    bool m_focusBorder = true;
    QAbstractButton* m_clear;
};

// Browse or read: two segments, the chosen one filled with the colour.
class BrowseModeToggle : public QWidget {
    Q_OBJECT

public:
    BrowseModeToggle(bool reading, QColor color, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    bool reading() const { return m_reading; }
    void setReading(bool reading);
    QAbstractButton* segment(bool reading) const { return reading ? m_read : m_browse; }
    // Where the selected fill stands: 0 on "browse", 1 on "read", between
    // the two while it slides.
    qreal fillPosition() const { return m_fillAt; }

    static constexpr int kSlideMs = 180;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void restyle();
    bool m_reading;
    QColor m_color;
    QAbstractButton* m_browse;
    QAbstractButton* m_read;
    QVariantAnimation m_slide;
    qreal m_fillAt = 0;
};

// A square tile of the colour at 10 % with one glyph, as a button.
class BrowseTileButton : public QAbstractButton {
    Q_OBJECT

public:
    BrowseTileButton(FaGlyph glyph, QString tooltip, QColor color, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_glyph;
    QColor m_color;
};

// Holds one child at most `maxWidth` wide, centred at the top.
class BrowseLane : public QWidget {
public:
    BrowseLane(QWidget* child, int maxWidth, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_child;
    int m_maxWidth;
};

// The square tile of a feature's icon in its colour.
QWidget* browseFeatureTile(BrowseFeature feature);
