#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

// The tray's own line icons: SVG bodies on a 24 × 24 grid, stroked 2 wide
// with round caps and joins and no fill ("currentColor" stands for the ink).
enum class TrayGlyph {
    bookmark,
    bookmarkSaved,
    bookOpen,
    copy,
    share,
    play,
    repeat,
    listStart,
    bookText,
    headphones,
    languages,
    scroll,
    arrowRightLeft,
    listTree,
    info,
    textSearch,
    layers,
    feather,
    tag,
    library,
    lightbulb,
    scale,
    messageQuestion,
    sprout,
    quote,
    graduationCap,
    sliders,
    landmark,
    textSelect,
    layoutGrid,
    notebookPen,
    check,
    chevronDown,
    maximize,
    minus,
    plus,
};

inline constexpr int kTrayGlyphCount = 36;

QString trayGlyphName(TrayGlyph glyph);
// The drawing's elements, without the root element.
QString trayGlyphBody(TrayGlyph glyph);
// The whole SVG document in `color` (its alpha as the stroke and fill
// opacity).
QString trayGlyphSvg(TrayGlyph glyph, const QColor& color);
// What keys a drawn picture: the glyph's name, "-" and the colour's ARGB.
QString trayGlyphPictureKey(TrayGlyph glyph, const QColor& color);

// One tray glyph drawn in a square box of `size`.
class TrayGlyphIcon : public QWidget {
public:
    TrayGlyphIcon(TrayGlyph glyph, QColor color, qreal size, QWidget* parent = nullptr);
    ~TrayGlyphIcon() override;

    void setGlyph(TrayGlyph glyph);
    void setColor(const QColor& color);
    TrayGlyph glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    QString pictureKey() const { return m_key; }

    // Paints the glyph into `rect` of any painter (cells, buttons).
    static void paint(QPainter& painter, const QRectF& rect, TrayGlyph glyph, const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void reload();

    TrayGlyph m_glyph;
    QColor m_color;
    QString m_key;
    std::unique_ptr<QSvgRenderer> m_svg;
};
