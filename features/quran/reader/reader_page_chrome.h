#pragma once

#include "platform/base/observable.h"

#include <QAbstractButton>
#include <QColor>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class MushafPrintLabels;
class PrintLabelView;
class QuranController;
class ReaderSettings;
class AppearanceSettings;
class PrayerTimesController;

// The inks of chrome drawn straight over the paper: text and icons, a soft
// fill, and the gold stroke of a marked control.
struct ReaderChromeInk {
    QColor ink;
    QColor fill;
    QColor stroke;
    // From the palette's own text, background and gold and its dark flag.
    static ReaderChromeInk of(bool dark, const QColor& text, const QColor& background, const QColor& gold);
};

// A small tappable chip over the page: a surah name or a juz in the print's
// own lettering, or a short text. An empty text draws nothing and takes no
// room, whatever else is given.
class ReaderChromePill : public QAbstractButton {
public:
    explicit ReaderChromePill(QWidget* parent = nullptr);
    void setContent(const QString& text, const QColor& colour, std::optional<int> surah = std::nullopt,
                    std::optional<int> juz = std::nullopt);
    const QString& text() const { return m_text; }
    std::optional<int> surah() const { return m_surah; }
    // A silent chip keeps its place and tap but draws nothing: for a page
    // that prints the same words itself.
    void setSilent(bool silent);
    // The room the row gives the chip: a narrower box scales the whole chip
    // down to fit rather than cutting its ends off; a wider one never grows
    // it. The size hint stays the chip's natural size.
    void fitWidth(int width);
    double fitScale() const { return m_fit; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    std::optional<int> m_surah;
    std::optional<int> m_juz;
    bool m_silent = false;
    double m_fit = 1.0;
    PrintLabelView* m_glyph = nullptr;
    // The lettering's width at its natural size.
    int m_glyphWidth = 0;
};

// "سورة " and the name in the user's digits; empty for an empty name.
QString readerSurahChipText(const QString& name);
// A prayer instant as 24-hour "HH:mm"; empty without one.
// How far down `over` the top rows of the quiet page chromes shown in it
// reach (their chips, bookmark and prayer pill, a header's band), with a
// gap under them; 0 when none is shown.
double readerChromeTopReserve(const QWidget* over);

QString readerPrayerFallbackTime(const std::optional<QDateTime>& instant);

// The bottom line of the printed page under the page: the catchword at the
// left, the page number in the print's digits in the middle and the hizb
// mark at the right. The number is written in plain digits as a whole
// whenever any of its digits has no glyph (the labels not loaded yet), never
// half in glyphs. It fills in as the print's labels arrive.
class ReaderPrintedPageFoot : public QWidget {
public:
    explicit ReaderPrintedPageFoot(QWidget* parent = nullptr);
    void setPage(int page, double width, double tabletScale, const QColor& ink, bool showPlate);
    int page() const { return m_page; }
    // The print labels' scale: the width they stand under over 3904.
    double labelScale() const { return m_labelScale; }
    // Whether the number plate is drawn in the print's digits.
    bool plateInGlyphs() const { return m_plateGlyphs; }
    QString plateText() const;
    bool hizbShown() const;
    bool catchwordShown() const;
    // The number plate still takes its tap but is not drawn (the page
    // prints its own number).
    void setPlateSilent(bool silent);

    std::function<void()> onPlateTap;
    std::function<void()> onHizbTap;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void place();
    QRectF plateRect() const;

    MushafPrintLabels* m_labels = nullptr;
    Subscription m_revision;
    int m_page = 0;
    double m_labelScale = 0.1;
    double m_tabletScale = 1;
    QColor m_ink;
    bool m_showPlate = true;
    bool m_plateSilent = false;
    bool m_plateGlyphs = false;
    PrintLabelView* m_catchword = nullptr;
    PrintLabelView* m_hizb = nullptr;
    std::vector<PrintLabelView*> m_digits;
};

// The quiet chrome over the page while the bars are away: a row of chips at
// the top (the surah at the start, the next prayer in the middle, the page
// bookmark and the juz at the end) and the printed foot under the page. The
// surah and juz come from the reading position; taps open the index on the
// matching tab, the number plate on the eighths and the hizb mark on the
// hizbs.
class PersistentReaderChrome : public QWidget {
public:
    struct Actions {
        std::function<void(int tab)> openIndexTab;
        std::function<void(int page)> toggleBookmark;
        std::function<void()> openPrayerTimes;
    };

    // Where the chrome stands: over one page; over one half of a spread
    // (the right-hand, odd page carries the surah and the bookmark and the
    // one prayer pill of the spread, centred over both; the left-hand page
    // its juz); or as one header across the top of the continuous scroll,
    // on a band that fades into the pages, with no foot.
    // `header` is the one header hoisted over the continuous scroll;
    // `landscapeHeader` and `footer` frame each page of a phone held
    // sideways: the chip row above it and the printed foot, with its
    // number plate, below it, inside the padding given.
    enum class Layout { single, spreadRight, spreadLeft, header, landscapeHeader, footer };

    PersistentReaderChrome(QuranController& controller, Actions actions, QWidget* parent = nullptr);

    void setLayout(Layout layout);
    Layout layout() const { return m_layout; }
    // The side padding of the landscape header and footer.
    void setSidePadding(double left, double right);
    // The height the landscape header or footer asks for in this window.
    double bandHeight() const;
    // The band's height in the sideways layouts.
    QSize sizeHint() const override;
    // The ground of the header band (the page's background) and whether
    // the palette is dark.
    void setGround(const QColor& background, bool dark);

    // The page shown, the printed page's box in this widget and the palette.
    void setPage(int page, const QRectF& printedPage);
    void setInk(const ReaderChromeInk& ink);
    // The leaf overview's progress: the prayer chip fades out with it.
    void setOverview(double t);
    int page() const { return m_page; }
    QRectF printedPage() const { return m_printed; }
    ReaderChromePill* surahChip() const { return m_surah; }
    ReaderChromePill* juzChip() const { return m_juz; }
    ReaderChromePill* prayerPill() const { return m_prayer; }
    QAbstractButton* bookmark() const { return m_bookmark; }
    ReaderPrintedPageFoot* foot() const { return m_foot; }
    void refresh();
    // The header band's height (0 in the other layouts).
    double headerBand() const;

    // A long press (or a right click) on the bookmark opens the saved pages.
    std::function<void()> onOpenSavedPages;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void refreshPrayer();

    QuranController& m_ctrl;
    Actions m_actions;
    AppearanceSettings* m_appearance;
    ReaderSettings* m_reader;
    PrayerTimesController* m_prayers;
    int m_page = 0;
    // The page whose chrome is being looked up, so it is asked once.
    int m_resolving = 0;
    Layout m_layout = Layout::single;
    QRectF m_printed;
    double m_padLeft = 0;
    double m_padRight = 0;
    ReaderChromeInk m_ink;
    QColor m_ground;
    bool m_dark = false;
    QTimer* m_hold = nullptr;
    bool m_held = false;
    double m_overview = 0;
    ReaderChromePill* m_surah;
    ReaderChromePill* m_juz;
    ReaderChromePill* m_prayer;
    QAbstractButton* m_bookmark;
    ReaderPrintedPageFoot* m_foot;
    std::vector<Subscription> m_subscriptions;
};
