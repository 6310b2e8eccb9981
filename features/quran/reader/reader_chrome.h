#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>

// When the reader's bars and its quiet page chrome show. Three states: the
// bars up; the quiet page (bars hidden, page chrome on); the bare page (both
// hidden, when the page chrome is switched off). The bars fade over 160 ms;
// the page chrome switches on as the bars start to hide and off as they start
// to show, so the two fades run together. A 30-second timer takes the bars
// away unless the leaf overview or a guided tour holds them, or the user
// switched the auto-hide off.
class ReaderChrome : public QObject {
    Q_OBJECT

public:
    static constexpr int kAutoHideMs = 30000;
    static constexpr int kFadeMs = 160;

    struct Gates {
        // The preference for the page chrome (on when there is no settings store).
        std::function<bool()> pageChromeEnabled;
        // The auto-hide preference (on when there is no settings store).
        std::function<bool()> autoHideEnabled;
        std::function<bool()> overviewOn;
        std::function<bool()> tourRunning;
    };

    // `barsVisible` false opens on the quiet or bare page (a search result).
    ReaderChrome(Gates gates, bool barsVisible, QObject* parent = nullptr);

    bool barsVisible() const { return m_bars; }
    bool pageChromeVisible() const { return m_pageChrome; }
    // The bars' opacity: eased out on the way up, eased in on the way down.
    double fade() const;
    bool fadeRunning() const { return m_fade.state() == QAbstractAnimation::Running; }
    bool autoHidePending() const { return m_autoHide.isActive(); }
    QTimer& autoHideTimer() { return m_autoHide; }

    void hideBars();
    void showBars();
    // Hides the bars when they are up, shows them otherwise.
    void toggle();
    // Restarts the 30-second timer, or cancels it where nothing may hide.
    void restartAutoHide();
    void cancelAutoHide() { m_autoHide.stop(); }
    // The page chrome preference changed while the bars are hidden.
    void refreshPageChrome();

    // A sheet over the reader hides the bars and remembers what was up; when
    // it closes the same layer comes back.
    void sheetOpened();
    void sheetClosed();

signals:
    void changed();

private:
    void setPageChrome(bool on);
    void runFade(bool forward);
    void fadeFinished();

    Gates m_gates;
    bool m_bars;
    bool m_pageChrome;
    QTimer m_autoHide;
    QVariantAnimation m_fade;
    bool m_fadeForward = true;
    bool m_sheetBars = false;
    bool m_sheetPageChrome = false;
};
