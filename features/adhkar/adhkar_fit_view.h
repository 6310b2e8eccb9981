#pragma once

#include "features/adhkar/adhkar_quran_passages.h"
#include "features/share/dhikr_card.h"
#include "platform/base/observable.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVariantAnimation;
class QTextDocument;
class AdhkarMoreCue;
class AdhkarContent;

// The result of fitting a dhikr into a card: the prose font size, the
// height of the pieces at that size, and whether even the smallest size
// overflows.
struct AdhkarLayout {
    double fontSize = 0;
    double height = 0;
    bool overflow = false;
    QString toString() const;
    bool operator==(const AdhkarLayout&) const = default;
};

inline constexpr double kAdhkarMinFont = 19;
inline constexpr double kAdhkarMaxFont = 34;
inline constexpr double kAdhkarMaxDrawnFont = 60;
inline constexpr int kAdhkarLayoutCacheSize = 64;

// Short screens (under 700 logical pixels high) set Quran text tighter.
bool adhkarReaderCompact(const QWidget* context);

// The prose face and the Quran face at a size. Passages of the shipped
// Quran text are set in that text's own face; inline quotations from the
// adhkar books in the Quran interface family.
QFont adhkarProseFont(double size);
QFont adhkarMushafFont(double size);

// The pieces' documents, exactly as drawn: prose (line height 2), the
// basmala line and the ayahs (line height 1.74 compact, 1.85 otherwise),
// each centred and right to left at `width`.
struct AdhkarBlock {
    std::shared_ptr<QTextDocument> document;
    double gapAfter = 0;  // space below this block
};
QList<AdhkarBlock> adhkarBlocks(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double size,
                                double width, const QColor& prose, const QColor& quran, const QColor& number);

// The height of the pieces at a font size and width.
double measureAdhkar(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double size, double width);
// The largest size in 19..34 at which the pieces fit 0.94 of the height,
// by bisection; kept in a process-wide cache of 64 layouts.
AdhkarLayout resolveAdhkarLayout(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double height,
                                 double width);
QString adhkarLayoutKey(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double height, double width);
QStringList adhkarLayoutCacheKeys();
void clearAdhkarLayoutCacheForTesting();

// A share card's runs: Quran runs in the Quran face at 1.2 when the dhikr
// holds a passage, 1.12 otherwise.
QList<AdhkarCardRun> adhkarCardRuns(const QList<AdhkarPiece>& pieces);

// One dhikr's text in a reader card: the largest size that fits, Quran
// passages as ayahs with gold numbers, the reader's zoom (a two-finger pinch
// on a touch screen, or the shared zoom setting), and, when the text is
// taller than the card, a scroll view with soft edges and a "swipe for
// more" cue.
class AdhkarFitView : public QWidget {
public:
    explicit AdhkarFitView(QList<AdhkarPiece> pieces, double maxSidePadding = 22, double maxTextWidth = 560,
                           QWidget* parent = nullptr);
    ~AdhkarFitView() override;

    void setPieces(QList<AdhkarPiece> pieces);
    // The text scale of the host (the deck card passes a larger one on big
    // screens).
    void setTextScale(double scale);

    double zoom() const { return m_zoom; }
    bool inScrollMode() const { return m_scrollMode; }
    bool isPinching() const { return m_pinchStartDistance.has_value(); }
    double drawnFontSize() const { return m_drawnSize; }
    double sidePadding() const { return m_padding; }
    double textWidth() const { return m_textWidth; }
    int bottomReserve() const { return m_reserve; }
    const AdhkarLayout& layoutResult() const { return m_layout; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The drawn text, whose accessible name is the dhikr's wording.
    QWidget* textWidget() const;
    AdhkarMoreCue* cue() const { return m_cue; }
    // Whether the edges fade: the top once the text moved, the bottom while
    // text remains below.
    bool fadesTop() const;
    bool fadesBottom() const;

    // Whether anyone has dragged a dhikr's text yet ("adhkar_scroll_hint_seen").
    static bool scrollHintSeen();
    static void resetScrollHintForTesting();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void updateChrome();
    void noteScrolled();
    void setZoom(double zoom, bool keepFraction);
    bool handleTouch(QEvent* event);

    QList<AdhkarPiece> m_pieces;
    double m_maxSidePadding;
    double m_maxTextWidth;
    double m_textScale = 1.0;
    double m_zoom = 1.0;
    AdhkarLayout m_layout;
    double m_drawnSize = 0;
    double m_padding = 0;
    double m_textWidth = 0;
    int m_reserve = 0;
    bool m_scrollMode = false;
    QScrollArea* m_scroll = nullptr;
    AdhkarContent* m_content = nullptr;
    AdhkarMoreCue* m_cue = nullptr;
    QWidget* m_fade = nullptr;
    QList<std::pair<int, QPointF>> m_touches;
    std::optional<double> m_pinchStartDistance;
    double m_pinchStartZoom = 1.0;
    std::optional<QPointF> m_dragStart;
    int m_dragStartOffset = 0;
    Subscription m_zoomSubscription;
};

// The chip at the bottom of a scrolling card: "اسحب للمزيد" (until someone
// has dragged a dhikr) and a down chevron.
class AdhkarMoreCue : public QWidget {
public:
    explicit AdhkarMoreCue(QWidget* parent = nullptr);
    // A shown chip narrows or widens to its new content over 200 ms, about
    // its centre.
    void setShowLabel(bool show);
    bool showsLabel() const { return m_showLabel; }
    bool isResizing() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showLabel = true;
    QVariantAnimation* m_resize;
    double m_centre = 0;  // kept while the chip resizes
};
