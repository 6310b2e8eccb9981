#pragma once

#include <QLabel>
#include <QTextLayout>

// A wrapped label of the notice sheets whose lines stand a set multiple of
// the font size apart (1.4 for most texts, more for a notice's body), each
// line's glyphs centred in its line box. Its text, alignment, font and
// colour are the label's own, so it reads and styles like any label.
class NoticeLabel : public QLabel {
public:
    explicit NoticeLabel(qreal lineHeight, QWidget* parent = nullptr);

    qreal lineHeight() const { return m_lineHeight; }
    // The distance between two lines' tops, in pixels.
    qreal lineBox() const;
    // Where the face is taller than its line box, the room kept above the
    // first line and below the last so that no glyph is cut.
    qreal overhang() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Lays the text out in `layout` at `width`; gives the number of lines.
    int layOut(QTextLayout& layout, qreal width) const;

    qreal m_lineHeight;
};
