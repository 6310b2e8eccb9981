#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <vector>

class MushafPicture;
class QPainter;

// The page's running heads and number are drawn into the page at a size
// that reads on a large window; on a small one they fall to a few pixels.
// Where the page is shown that small, the lift draws each of them again
// from the page's own picture, enlarged about its anchor (the heads at the
// ends of the measure, the number at the middle of its baseline) so that it
// keeps its face, its place and its ornament; its box in the margin is
// painted from the same picture, paper and all, so the smaller original
// goes. Each box holds the margin alone: no line of text is ever enlarged
// or covered. Above the readable size nothing is drawn and the page looks
// exactly as it was set.
class MushafFurnitureLift {
public:
    // Logical pixels the furniture's body size is lifted to at least.
    static constexpr double kHeadMinEm = 13;
    static constexpr double kNumberMinEm = 20;

    struct Piece {
        QRectF box;      // the margin area it is drawn in, drawing units
        QPointF anchor;  // the point that stays put as it grows
        double maxLift = 1;
        double minEm = 0;
    };
    // The furniture of a drawing of this size: the two running heads and
    // the number of a body page, the number of an opening page; none for
    // a drawing of another size. Each piece comes in the margin's own room
    // and, where the view leaves paper-coloured room past the drawing's
    // top and foot (`beyond`, in drawing units), a second time reaching
    // into it, grown from the edge of its ink nearer the text.
    struct Choice {
        Piece inside;
        Piece spilling;
    };
    static std::vector<Choice> piecesOf(const QSizeF& drawing, const QMarginsF& beyond = {});
    // The furniture's body size in logical pixels, for a drawing shown
    // `heightPx` high.
    static double emPixels(const QSizeF& drawing, double heightPx);
    // How much a piece grows on a drawing shown `heightPx` high: 1 when it
    // reads as set.
    static double liftOf(const Piece& piece, const QSizeF& drawing, double heightPx);

    // Draws the lifted pieces over the page shown in `imageRect` under the
    // painter's transform; nothing where none needs it. `beyond` is the
    // room past the drawing's top and foot, in the painter's units, that
    // shows the same colour as the paper.
    void paint(QPainter& painter, const MushafPicture& picture, const QRectF& imageRect, double dpr,
               const QMarginsF& beyond = {});
    // How many pieces the last paint lifted.
    int lifted() const { return int(m_strips.size()); }

private:
    struct Strip {
        QImage image;
        QPointF at;
    };
    const MushafPicture* m_for = nullptr;
    QTransform m_key;
    double m_dpr = 0;
    QMarginsF m_beyond;
    std::vector<Strip> m_strips;
};
