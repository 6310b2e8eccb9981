#pragma once

#include <QColor>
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
    // Logical pixels the furniture's body size is lifted to at least. The
    // number's digits stand about half its body size high, and below some
    // 12 px of ink the ٦'s arm thins to a faint pixel and it reads as ١.
    static constexpr double kHeadMinEm = 13;
    static constexpr double kNumberMinEm = 26;

    struct Piece {
        QRectF box{};      // the margin area it is drawn in, drawing units
        QPointF anchor{};  // the point that stays put as it grows
        double maxLift = 1;
        double minEm = 0;
    };
    // The furniture of a drawing of this size: the two running heads and
    // the number of a body page, the number of an opening page; none for
    // a drawing of another size. Each piece comes in the margin's own room
    // and, where the view leaves paper-coloured room past the drawing's
    // top and foot (`beyond`, in drawing units), a second time reaching
    // into it: a head grown from the edge of its ink nearer the text, the
    // number about the point that keeps it between the last line and the
    // room's foot.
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

    // The margin marks (a hizb's or quarter's panel, an eighth's rosette, a
    // sajda's) stand in the 150 units beside their line, where a small
    // window leaves their labels a few pixels high. Where the room beside
    // the page's edge holds them larger, each is drawn again there, beside
    // its line and `clear` off the edge (past the page's edge line), grown
    // alike so that a labelled panel is `kMarkMinWidth` pixels across (an
    // eighth's rosette stays smaller, as set), and its place
    // in the margin is painted over in the paper's colour. A mark that would
    // reach over one of `keepOut` stays short of it, smaller. Boxes, `beyond`
    // (the room past the drawing's four edges) and `clear` in drawing units.
    static constexpr double kMarkMinWidth = 46;
    struct MarkMove {
        QRectF from;
        QRectF to;
        int index = 0;  // in the marks given
    };
    struct MovedMark {
        int index = 0;
        QRectF box;
    };
    static std::vector<MarkMove> marksMovedOut(const QSizeF& drawing, double heightPx, const std::vector<QRectF>& marks,
                                               const QMarginsF& beyond, double clear,
                                               const std::vector<QRectF>& keepOut = {});

    // Draws the lifted pieces over the page shown in `imageRect` under the
    // painter's transform; nothing where none needs it. `beyond` is the
    // room past the drawing's edges, in the painter's units, that shows the
    // same colour as the paper; `marks` are the page's margin marks in
    // drawing units, `paper` the colour that covers a moved one and `clear`
    // how far off the page's edge a moved one stands, in the painter's
    // units; `keepOut` what moved ones keep clear of, in drawing units.
    void paint(QPainter& painter, const MushafPicture& picture, const QRectF& imageRect, double dpr,
               const QMarginsF& beyond = {}, const std::vector<QRectF>& marks = {}, const QColor& paper = {},
               double clear = 0, const std::vector<QRectF>& keepOut = {});
    // How many heads and numbers the last paint lifted, and the marks it
    // moved out (on the painter's device, logical pixels).
    int lifted() const { return m_liftedFurniture; }
    const std::vector<MovedMark>& movedMarks() const { return m_movedMarks; }

private:
    struct Strip {
        QImage image;
        QPointF at;
    };
    // Draws `box` (drawing units) of the picture placed by `place` into a
    // strip of its own, kept for the paints that follow.
    void addStrip(const MushafPicture& picture, const QTransform& world, const QRectF& box, const QTransform& place,
                  double dpr);

    const MushafPicture* m_for = nullptr;
    QTransform m_key;
    double m_dpr = 0;
    QMarginsF m_beyond;
    std::vector<QRectF> m_marks;
    QColor m_paper;
    double m_clear = 0;
    std::vector<QRectF> m_keepOut;
    std::vector<Strip> m_strips;
    int m_liftedFurniture = 0;
    std::vector<MovedMark> m_movedMarks;
};
