#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QSvgRenderer>

// The index opener of the reader: the book rest drawn in the chrome's text
// colour on a round fill.
class RehalIndexButton : public QAbstractButton {
public:
    static constexpr const char* kAsset = "assets/images/quran/rehal.svg";

    explicit RehalIndexButton(QWidget* parent);
    void setColours(QColor fill, QColor ink);
    bool drawn() const { return m_svg.isValid(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSvgRenderer m_svg;
    QColor m_fill{255, 255, 255, 26};
    QColor m_ink{Qt::black};
};
