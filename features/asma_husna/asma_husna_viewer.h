#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsmaPager;
class KitPill;

// A round glyph button of the viewer: its own fill, glyph colour and size,
// dimmed while disabled.
class AsmaViewerButton : public QAbstractButton {
    Q_OBJECT

public:
    AsmaViewerButton(FaGlyph glyph, qreal diameter, qreal glyphSize, QWidget* parent = nullptr);
    void setColours(QColor fill, QColor glyph, QColor disabledFill, QColor disabledGlyph);
    void setGlyph(FaGlyph glyph);
    FaGlyph glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_glyph;
    qreal m_diameter, m_glyphSize;
    QColor m_fill, m_glyphColour, m_disabledFill, m_disabledGlyph;
};

// The Names one at a time on a plain page, turning to the next by itself
// every 5 seconds while playing; it stops on the last name. Always right to
// left.
class AsmaHusnaViewerScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAdvanceMs = 5000;

    explicit AsmaHusnaViewerScreen(int initialIndex, QWidget* parent = nullptr);

    bool isReady() const { return m_ready; }
    bool isPlaying() const { return m_playing; }
    int currentIndex() const { return m_index; }
    bool advanceTimerRunning() const { return m_timer.isActive(); }
    AsmaPager* pager() const { return m_pager; }
    AsmaViewerButton* previousButton() const { return m_previous; }
    AsmaViewerButton* playButton() const { return m_play; }
    AsmaViewerButton* nextButton() const { return m_next; }
    QAbstractButton* closeButton() const { return m_close; }

    void goNext();
    void goPrevious();
    void togglePlay();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<void> loadDescriptions();
    void build();
    QWidget* buildPage(int index);
    void startAutoAdvance();
    void onPageChanged(int index);
    void refreshControls();
    void placeOverlays();

    int m_index;
    bool m_playing = true;
    bool m_ready = false;
    QTimer m_timer;
    QWidget* m_body = nullptr;
    AsmaPager* m_pager = nullptr;
    QAbstractButton* m_close = nullptr;
    QWidget* m_bottom = nullptr;
    KitPill* m_badge = nullptr;
    AsmaViewerButton* m_previous = nullptr;
    AsmaViewerButton* m_play = nullptr;
    AsmaViewerButton* m_next = nullptr;
};
