#pragma once

#include "features/quran_base/reflow/reflow_layout.h"
#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran/reflow/reflow_row_cache.h"
#include "features/quran/reflow/reflow_word_frame.h"
#include "features/quran_base/services/words/mushaf_word_asset.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QFuture>
#include <QPicture>
#include <QPixmap>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class QuranAudioService;
class ReflowSource;

// The print's units re-flowed into rows at the chosen size, in one vertical
// list that can hold many consecutive surahs. Offset 0 is the top of the row
// the list was opened on; rows of a surah completed later and earlier surahs
// are added above it, so what is on screen never moves when they arrive.
class ReflowReaderView : public QWidget {
public:
    static constexpr double kPrintWidth = 3904;
    static constexpr double kRowWidth = 3639.43;
    static constexpr double kReadingLine = 0.18;
    static constexpr double kHitReach = 105.9;  // 0.3 of the line pitch, row units
    static constexpr int kFollowMs = 420;
    static constexpr int kUserHoldMs = 4000;

    struct Inputs {
        double textTop = 0;
        double zoom = 1.5;
        MushafPalette palette;
        int page = 1;
        double maxColumnWidth = 820;
        double insetTop = 0;
        double insetBottom = 0;
        std::function<void(int page)> onPage;
        std::function<void(MushafWordKey, int page, QPointF global)> onHold;
        // A click on a word, with either button.
        std::function<void(MushafWordKey, int page, QPointF global)> onPress;
        std::function<void()> onDoubleTap;
        std::function<void()> onUserScroll;
        // A plain left click off the words that neither held, dragged nor hid
        // a wash.
        std::function<void(QPointF global)> onTap;
    };

    struct Entry {
        int surah = 0;
        ReflowRowRef row;
        int page() const;
    };

    ReflowReaderView(Inputs inputs, QWidget* parent = nullptr);
    ~ReflowReaderView() override;

    // New inputs from the reader: another palette drops the row pictures.
    // The page among them is where the text opens; a later move comes
    // through goToPage.
    void setInputs(Inputs inputs);
    // The position moved elsewhere: the text opens there unless the page is
    // already in view or the recitation leads it.
    void goToPage(int page);
    const Inputs& inputs() const { return m_in; }

    void select(std::optional<MushafWordKey> key);
    std::optional<MushafWordKey> selected() const { return m_selected; }
    // The ayah's visible words and roundel, in global coordinates.
    std::optional<QRectF> ayahRectOnScreen(int surah, int ayah) const;
    // One auto-scroll step; false once nothing follows the end of the Quran.
    bool advance(double pixels);
    struct WordHit {
        MushafWordKey key;
        int page = 0;
    };
    std::optional<WordHit> wordAt(QPointF global) const;

    // For the reader and the checks.
    std::optional<int> centreSurah() const { return m_centreSurah; }
    bool partial(int surah) const { return m_partial.count(surah) > 0; }
    double offset() const { return m_offset; }
    double minOffset() const;
    double maxOffset() const;
    void jumpToOffset(double offset, bool user = false);
    std::optional<MushafWordKey> recited() const { return m_recited; }
    std::optional<RecitedAyah> audioAyah() const { return m_audioAyah; }
    const WordFrameGlide& glide() const { return m_glide; }
    double scale() const { return m_scale; }
    const std::vector<Entry>& forward() const { return m_forward; }
    const std::vector<Entry>& backward() const { return m_backward; }
    int picturesCached() const { return m_drawn.pictures(); }
    // Completes when the last open (and its whole surah) has settled.
    bool opening() const { return m_openRunning > 0 || !m_wholeLoads.empty(); }

    // The recitation hands these in (tests too).
    void setRecitedWord(std::optional<MushafWordKey> key);
    void setAudioAyah(std::optional<RecitedAyah> ayah);

    // The ayah a search, a note or a link led to, washed as the pages mark
    // it; `bringIntoView` scrolls its first row under the top band once it
    // is laid out (now, or when the open under way completes).
    void markAyah(std::optional<std::pair<int, int>> ayah, bool bringIntoView);
    std::optional<std::pair<int, int>> markedAyah() const { return m_marked; }
    // The marked ayah's first row lies on screen.
    bool markedInView() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct OnScreen {
        const Entry* entry;
        double top;  // scroll offset of its top
    };
    struct Fade {
        QString key;
        QElapsedTimer clock;
        int ms = 200;
        bool cubic = true;
        double value() const;
        void restart(const QString& next, bool force = false);
    };

    ReflowSource& src() const;
    ReflowLayoutParams params() const;
    void layoutSurah(int surah);
    int splitIndex(int surah) const;
    QCoro::Task<std::vector<ReflowItem>> fetchSurah(int surah, std::set<int>& pending);
    QCoro::Task<void> ensure(int surah);
    void grow(bool down);
    QCoro::Task<void> open(int page);
    void jumpTo(MushafWordKey key, double delta);
    // Brings the marked ayah into view when asked to and it is laid out;
    // true once it is there.
    bool showMarked();
    void recentre(int surah, std::optional<ReflowItem> split);
    void rebuildLists();
    QCoro::Task<void> loadWhole(int surah);
    QCoro::Task<void> completeSurah(int surah);
    double offsetOf(const Entry* entry) const;
    const Entry* entryOf(MushafWordKey key) const;
    const Entry* entryAt(double y) const;
    // `beyond`: pixels past the viewport's top and bottom that count too.
    std::vector<OnScreen> onScreen(double beyond = 0) const;
    void relayout(double columnWidth);
    void onScroll(bool user);
    bool pageInView(int page) const;
    double x0() const { return (m_viewWidth - m_columnWidth) / 2 + m_margin; }
    bool attached() const { return m_centreSurah.has_value() && m_viewWidth > 0 && height() > 0; }
    void afterNextFrame(std::function<void()> task);

    void aimFrame(bool jump = false);
    void follow(std::optional<MushafWordKey> word);
    void frameTick();
    std::optional<QRectF> rectOf(const Entry* entry, MushafWordKey key, bool local) const;
    const ReflowBox* hit(const Entry& entry, const std::vector<ReflowBox>& boxes, double x, double y) const;
    // The union of the ayah's word and roundel boxes on one row, local.
    std::optional<QRectF> ayahBoxLocal(const OnScreen& row, int surah, int ayah) const;
    QList<QRectF> ayahLinesLocal(const std::vector<OnScreen>& rows, int surah, int ayah) const;
    bool onAudioWash(QPointF global) const;
    void paintHighlights(QPainter& painter, const MushafInks& inks);
    void tickFades();

    Inputs m_in;
    std::map<int, std::vector<ReflowItem>> m_items;
    std::map<int, std::vector<ReflowRowRef>> m_rows;
    std::set<int> m_loading;
    std::set<int> m_partial;
    std::set<int> m_wholeLoads;
    std::map<int, QFuture<void>> m_wholeRuns;  // the completion under way per surah
    std::optional<ReflowItem> m_splitItem;
    int m_splitAt = 0;
    int m_generation = 0;
    std::optional<int> m_centreSurah;
    int m_lastSurah = 0;
    int m_firstSurah = 0;
    std::vector<Entry> m_forward;
    std::vector<Entry> m_backward;
    std::vector<double> m_forwardTops{0};
    std::vector<double> m_backwardTops{0};
    double m_laidOutZoom = 0;
    double m_columnWidth = 0;
    double m_viewWidth = 0;
    double m_scale = 1;
    double m_margin = 0;
    double m_offset = 0;
    // The word the last change of size kept at the top, and the offset it
    // left; another offset means the text moved since.
    std::optional<std::pair<MushafWordKey, double>> m_sizeAnchor;
    ReflowRowCache m_drawn;
    std::optional<MushafWordKey> m_selected;
    std::optional<MushafWordKey> m_recited;
    std::optional<RecitedAyah> m_audioAyah;
    std::optional<std::pair<int, int>> m_marked;
    bool m_showMarked = false;
    std::optional<std::pair<int, int>> m_dismissedAyah;
    WordFrameGlide m_glide;
    QTimer m_frameTicker;
    QElapsedTimer m_frameClock;
    std::optional<MushafWordKey> m_lastAimed;
    std::optional<int> m_reportedPage;
    QElapsedTimer m_userScrolledAt;
    QuranAudioService* m_audio = nullptr;
    std::unique_ptr<RecitedWordListener> m_recitedWord;
    QVariantAnimation m_followAnim;
    Fade m_ayahFade, m_wordsFade, m_audioFade, m_veil;
    bool m_veilOn = false;
    QTimer m_fadeTicker;
    QTimer m_holdTimer;
    std::optional<QPointF> m_pressAt;
    bool m_held = false;
    int m_openRunning = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
