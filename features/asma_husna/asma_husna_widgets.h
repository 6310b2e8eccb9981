#pragma once

#include "features/study_tools/study_widgets.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// Text of the Names screens: painted lines of the given size, weight and
// colour, with a line height as a multiple of the size (0: the font's own).
StudyText* asmaText(const QString& text, qreal size, int weight, const QColor& color,
                    std::optional<int> maxLines = std::nullopt, Qt::Alignment align = Qt::AlignLeading,
                    qreal lineHeight = 0);

class QScrollArea;

// One page of a pager: its content scrolling vertically over the page's
// own colour.
QScrollArea* asmaPageScroll(QWidget* content);

// A fully rounded pill with one line of text on a fill, optionally outlined.
class AsmaPill : public QWidget {
    Q_OBJECT

public:
    AsmaPill(QString text, qreal size, int weight, QColor ink, QColor fill, QColor border = {},
             QMargins inset = {10, 4, 10, 4}, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_ink, m_fill, m_border;
    QMargins m_inset;
};
