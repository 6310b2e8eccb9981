#pragma once

#include "features/adhkar/adhkar_quran_passages.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <tuple>
#include <optional>

class AdhkarFitView;
class QAbstractButton;
class QLabel;
class QVariantAnimation;

// How many times, in Arabic: "مرة واحدة", "مرتين", then "n مرات" up to
// ten and "n مرة" above (numbers in the user's digits).
QString adhkarTimesAr(int n);
// What assistive technology reads for a card: its place, the text, its
// state and the source, joined by ". ".
QString adhkarDhikrLabel(int done, int position, const QString& source, int target, const QString& text, int total);

// The deck's decision on a lifted pointer: a quick, long and mostly
// vertical drag steps, unless it scrolled the card's text.
enum class AdhkarDeckStep { none, back, next };
struct AdhkarDeckScroll {
    double pixels = 0, minExtent = 0, maxExtent = 0;
};
struct AdhkarDeckGesture {
    QPointF start, end;
    qint64 durationMs = 0;
    std::optional<AdhkarDeckScroll> scroll;
    bool canGoBack = false, canGoNext = false;
};
AdhkarDeckStep adhkarDeckStepFor(const AdhkarDeckGesture& gesture);

// The card of one entry: its place among the entries with step buttons,
// the text fitted to the card, the state and a progress line, the source,
// undo, save and share. A tap on the body (or Space / Return) counts; a
// long press shares it as a picture.
class AdhkarDeckCard : public QWidget {
public:
    struct Options {
        int position = 1;  // 1-based
        int total = 1;
        QList<AdhkarPiece> pieces;
        QString spokenLabel;
        int done = 0;
        int target = 1;
        std::function<void()> onTap;
        std::function<void()> onUndo;  // none: no undo button
        std::function<void()> onSource;
        std::function<void()> onSave;
        bool saved = false;
        std::function<void()> onShare;
        std::function<void()> onShareAsPicture;
        std::function<void()> onNext;
        std::function<void()> onPrevious;
    };

    explicit AdhkarDeckCard(Options options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    // A new count on the same card: the chip and the line animate.
    void setCount(int done, int target);
    void setSaved(bool saved);
    // What assistive technology reads for the body, after a count.
    void setSpokenLabel(const QString& label);
    QString statusText() const;
    // The body's actions for assistive technology: the press counts; then
    // undo, next and previous when the card offers them, and sharing as a
    // picture.
    QStringList accessibleActions() const;
    void runAccessibleAction(const QString& name);
    static QString countHint();
    double progressShown() const { return m_progressShown; }
    AdhkarFitView* fitView() const { return m_fit; }
    QWidget* body() const { return m_body; }
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* undoButton() const { return m_undo; }
    QAbstractButton* saveButton() const { return m_save; }
    QAbstractButton* shareButton() const { return m_share; }
    QAbstractButton* sourceButton() const { return m_source; }
    QLabel* counter() const { return m_counter; }

    static QColor surfaceColor(bool dark, bool trueBlack);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class AdhkarDeckStatus;
    void refreshSave();

    Options m_options;
    AdhkarFitView* m_fit = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_status = nullptr;
    QAbstractButton* m_previous = nullptr;
    QAbstractButton* m_next = nullptr;
    QAbstractButton* m_undo = nullptr;
    QAbstractButton* m_save = nullptr;
    QAbstractButton* m_share = nullptr;
    QAbstractButton* m_source = nullptr;
    QLabel* m_counter = nullptr;
    double m_progressShown = 0;
    QVariantAnimation* m_progress = nullptr;
    std::optional<QPointF> m_pressAt;
    QTimer m_longPress;
    bool m_longPressed = false;
};

// The stack of the reader: the current card on top with up to two ghost
// cards peeking out below it; a new card slides and fades in over the old
// one (only fades with reduced motion); quick vertical swipes step.
class AdhkarDeck : public QWidget {
public:
    static constexpr int kInMs = 380, kOutMs = 220, kReducedInMs = 150, kReducedOutMs = 120;

    explicit AdhkarDeck(int depth = 2, QWidget* parent = nullptr);

    // Shows a card; a key other than the current one animates the change in
    // the direction of the move (+1 forward, −1 back). The deck owns it.
    void setCard(AdhkarDeckCard* card, qint64 key, int direction);
    void setNavigation(bool canGoBack, bool canGoNext, std::function<void()> back, std::function<void()> next);
    AdhkarDeckCard* card() const { return m_card; }
    qint64 key() const { return m_key; }
    bool isAnimating() const;
    int depth() const { return m_depth; }
    // How many ghost cards peek out behind the current one (0 to 2).
    void setDepth(int depth);
    // The last transition's durations and whether it slid.
    int lastInMs() const { return m_lastIn; }
    bool lastSlid() const { return m_lastSlid; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect cardRect() const;
    void watch(QWidget* widget);
    void pointerDown(const QPointF& at, int pointers);
    void pointerUp(const QPointF& at, bool cancelled);
    std::optional<AdhkarDeckScroll> scrollOfCard() const;

    int m_depth;
    QPointer<AdhkarDeckCard> m_card;
    qint64 m_key = -1;
    bool m_canBack = false, m_canNext = false;
    std::function<void()> m_back, m_next;
    // The outgoing card as a picture while it leaves.
    QPixmap m_outgoing;
    qreal m_outT = 1;
    int m_outDirection = 1;
    QVariantAnimation* m_in = nullptr;
    QVariantAnimation* m_out = nullptr;
    int m_lastIn = 0;
    bool m_lastSlid = false;
    int m_direction = 1;
    std::optional<QPointF> m_start;
    QElapsedTimer m_startTime;
    int m_pointers = 0;
    // An event passed up from a child to its parents is seen once.
    std::tuple<int, quint64, QPointF> m_lastEvent{};
};
