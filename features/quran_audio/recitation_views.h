#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"
#include "ui/widgets/tap_target.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// The colours of the reciter screens and sheets by brightness.
struct ReciterPalette {
    QColor ink, muted, page, card, hairline, danger, success;
    bool dark = false;

    static ReciterPalette of(const QWidget* context);
    static ReciterPalette forBrightness(bool dark, bool trueBlack);
};

// The fixed accent of the recitation screens: selection, progress and the
// now-playing marks.
QColor recitationGold(qreal alpha = 1.0);

// A label that lets clicks through to the tile under it; one line cut with
// an ellipsis unless `wrap`.
QLabel* recitationLabel(const QString& text, qreal size, int weight, const QColor& color, bool wrap = false);

// The centred title of a recitation page's bar, in the page's ink.
QLabel* recitationBarTitle(const QString& text, const QWidget* context);

// Changes the text of a label made by recitationLabel.
void setRecitationLabelText(QLabel* label, const QString& text);

// A tile that is one tap target: a fill and an optional hairline in the
// smooth card outline, a ripple while pressed and a gold ring when the
// keyboard brought the focus to it. Without an action it is inert.
class RecitationTile : public TapTarget {
    Q_OBJECT

public:
    RecitationTile(std::function<void()> action, QColor fill, QColor border = {}, qreal radius = 12,
                   QWidget* parent = nullptr);
    void setFill(const QColor& fill);
    bool hasAction() const { return m_hasAction; }

protected:
    void paintEvent(QPaintEvent*) override;
    void pressedAt(QPointF position) override;
    void released() override { m_ink.release(); }

private:
    QColor m_fill, m_border;
    qreal m_radius;
    bool m_hasAction;
    InkRipple m_ink;
};

// How the recitation screens open a page over the current one: onto the
// navigator that shows `from`. Deletes the page (with one debug line) when
// there is none.
void pushRecitationPage(QWidget* from, QWidget* page);
