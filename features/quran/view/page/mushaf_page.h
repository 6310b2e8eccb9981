#pragma once

#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "features/quran_base/view/geometry/mushaf_page_fit.h"
#include "features/quran_base/view/geometry/mushaf_zoom.h"
#include "features/quran_base/view/geometry/print_full_page_geometry.h"
#include "features/quran/view/page/mushaf_furniture_lift.h"
#include "features/quran/view/page/mushaf_hover_glow.h"
#include "features/quran/view/page/mushaf_landscape_scroller.h"
#include "features/quran/view/page/mushaf_navigation_highlight.h"
#include "features/quran/view/page/mushaf_page_data.h"
#include "features/quran/view/page/mushaf_page_gestures.h"
#include "features/quran/view/page/mushaf_page_semantics.h"
#include "features/quran/view/page/mushaf_recited_layer.h"
#include "features/quran/view/page/mushaf_touches.h"
#include "features/quran/view/page/mushaf_zoom_settle.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/regions/ayah_highlight_painters.h"
#include "platform/base/observable.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MushafPagePictures;
class MushafVectorPage;
class MushafZoomViewer;
class PrintFrameArt;
class PrintFullPageArt;
class PrintFullPageFrame;
class MushafPageBody;
class MushafPageOverlay;
class ReaderSettings;

// What every page of a reader draws with. Only the picture store is needed:
// without placements or frame art the page has no printed frame, and
// without settings every option keeps its default.
struct MushafPageServices {
    MushafPagePictures& pictures;
    PrintFullPageArt* placements = nullptr;
    PrintFrameArt* frameArt = nullptr;
    ReaderSettings* settings = nullptr;
};

// A click on a page: the ayah under it (none off the text), where it was
// and the ayah's bounds on this page, both in global coordinates.
struct MushafAyahTap {
    int page = 0;
    MushafAyahRegionRef region;
    QPointF globalPosition;
    QRectF globalAyahRect;
    bool inSpread = false;
    // Chosen for the user (the tray's walk, a named action), not pressed: it
    // never ends an ayah range being picked.
    bool byKey = false;
    // The tray's walk keeps the card it showed; any other selection opens
    // on the first card.
    bool carryCard = false;
};

// One printed page of the reader: the page drawing in the palette, the
// printed frame around it that the reveal brings in, the crease and edge
// line, the hover glow and the reader's highlight, stacked in that order
// over the page's box and zoomed together by the page's own zoom (or the
// spread's). The reader builds one per visible page and hands every page the
// same frame reveal and touch counter; the page only listens to them.
class MushafPage : public QWidget {
public:
    struct Inputs {
        int page = 1;
        bool dark = false;
        // The page's regions and the reader's highlight; must outlive the page.
        MushafPageData* data = nullptr;
        double topInset = 0;
        double bottomInset = 0;
        bool pageChromeEnabled = false;
        bool isTablet = true;
        bool inSpread = false;
        bool continuous = false;
        // Tells the reader whether the page is zoomed beyond fit.
        std::function<void(bool)> onZoomChanged;
        // Hands a swipe that ran out of a zoomed page to the pager.
        std::function<void(double dx)> onZoomedEdgeSwipe;
        // With a shared zoom the spread zooms both pages; the page keeps no
        // viewer of its own.
        MushafZoomController* sharedZoom = nullptr;
        std::function<void(int page, MushafZoomController* zoom, bool attach)> onZoomControllerChanged;
        std::function<void(QRectF)> onPaperRect;
        PrintFullPageController* fullPage = nullptr;
        MushafTouches* touches = nullptr;
        // Offered a zoom step first (with whether the page is at fit); true
        // when the frame reveal took it.
        std::function<bool(double factor, bool atFit)> onFrameNudge;
        std::function<void()> onFrameNudgeSettle;
        std::function<void()> onAutoScrollDoubleTap;
        // A pinch in on a page at fit that the printed frame does not take
        // drives the reader's leaf overview: the start may be refused.
        std::function<bool()> onOverviewPinchStart;
        std::function<void(double scale)> onOverviewPinchUpdate;
        std::function<void(double velocity)> onOverviewPinchEnd;
        // A plain click (no drag) on the page.
        std::function<void(const MushafAyahTap&)> onAyahTap;
        // The printed foot under a page that scrolls sideways, made by the
        // reader for the page given; its size hint's height is the room it
        // takes under the page.
        std::function<QWidget*(QWidget* parent, int page)> landscapeFooter;
        bool inOverview = false;
        // A page of the continuous scroll sits in a slot.
        std::optional<double> slotWidth;
        double slotHeightScale = 1;
        double slotTopGap = 0;
    };

    // The asset of a page: "assets/images/mushaf_libya/pages_svgz/007.svgz".
    static QString assetPath(int page);
    // How far a zoomed page may be pulled past its edges.
    static double zoomMargin(const QSizeF& body);

    MushafPage(Inputs inputs, MushafPageServices services, QWidget* parent = nullptr);
    ~MushafPage() override;

    // The reader rebuilt the page: a new page number re-registers the zoom
    // and loads the page's data again; the zoom itself is kept.
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }
    void setMushafPalette(const MushafPalette& palette);
    const MushafPalette& mushafPalette() const { return *m_palette; }

    MushafZoomController& pageZoom() { return m_zoom; }
    const MushafSettledView& settledView() const { return m_settle.settled(); }
    const std::optional<MushafPageMetrics>& pageMetrics() const { return m_metrics; }
    const QList<MushafAyahRegionRef>& pageAyahs() const { return m_ayahs; }
    const PrintFullPageGeometry* fullGeometry() const { return m_geometry.get(); }
    QRectF imageRect() const { return m_imageRect; }
    QRectF paperRect() const;
    bool fullGestures() const;
    // The spread's zoom when there is one, else the page's own.
    MushafZoomController& zoomCtrl() const {
        return m_inputs.sharedZoom ? *m_inputs.sharedZoom : const_cast<MushafZoomController&>(m_zoom);
    }
    bool canPanZoomedPage() const { return zoomCtrl().scale() > 1.01; }
    // The zoom as this page's body draws and hit-tests with it: its own, or
    // the spread's taken from the spread's coordinates into the body's.
    QTransform viewZoom() const;
    MushafZoomViewer* viewer() const { return m_viewer; }
    // The phone-landscape page: wider than high on a window that is not a
    // tablet, neither continuous nor half of a spread. It is laid out at the
    // full width and scrolls vertically under the header reserve.
    bool landscapeScroll() const;
    // Its scroll, offset and foot.
    MushafLandscapeScroller& landscape() { return m_landscape; }
    const MushafLandscapeScroller& landscape() const { return m_landscape; }
    // The page's width over its height: its metrics', else the print's.
    double pageAspect() const;
    // The crease at the spine: on spread halves and single pages, not on
    // continuous pages nor on the sideways-scrolled one, which stand alone.
    bool creaseShown() const;
    QWidget* body() const;
    MushafVectorPage* vectorPage() const { return m_vector; }
    // How many of the page's heads and number are drawn larger than set.
    int liftedFurniture() const { return m_furnitureLift.lifted(); }
    // The margin marks the page moved out beside its edge or into the
    // printed frame's margin, by their medallion's index, in the page
    // view's pixels.
    const std::vector<MushafFurnitureLift::MovedMark>& movedMarginMarks() const { return m_furnitureLift.movedMarks(); }
    PrintFullPageFrame* frameLayer() const { return m_frame; }
    MushafHoverGlow& hoverGlow() { return m_hover; }
    const MushafNavigationHighlight& navigationHighlight() const { return m_highlight; }
    // The ayah the page lights for the recitation, if it has ink here.
    const MushafRecitedLayer& recitedLayer() const { return *m_recited; }

    // The pinch, pan and double tap, as the zoom viewer reports them.
    MushafPageGestures& gestures() { return m_gestures; }
    const MushafPageGestures& gestures() const { return m_gestures; }

    // A press held still on the page (the mouse's long press): selects the
    // ayah under it; off the text, opens the card of the medallion under it
    // (while the printed frame is at least half revealed) or of the surah
    // whose opening band it is in, else says that ayahs cannot be chosen.
    void longPressAt(QPointF position, QPointF globalPosition);
    // Selects an ayah the user did not press, at its first line, and opens
    // its tray. A page not laid out yet tries again on each of the next
    // three frames, then gives up without a word.
    void selectAyahByKey(MushafAyahRegionRef region, bool carryCard = true, int attempt = 0);
    // Takes the tray the walk handed to this page, once its ayahs are in.
    void takeHandedTray();
    // The ayahs of this page in the range being picked (only the anchor
    // while it is armed).
    QList<MushafAyahRegionRef> rangeRegionsOnPage() const;
    // The index of the medallion under a point of the page view, if any.
    std::optional<int> medallionAt(QPointF position) const;
    const std::vector<PrintMedallion>* medallions() const;

    // What the page says to assistive technologies, and what it offers them.
    QString pageSemanticsLabel() const;
    QList<MushafPageAction> pageSemanticsActions() const;
    void runPageAction(const MushafPageAction& action);
    void showSurahCardFor(int surah);
    void showMedallionCard(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class MushafPageBody;
    friend class MushafPageOverlay;

    void buildBody();
    void follow();
    QCoro::Task<void> loadPageData();
    void relayout();
    void refreshLayers();
    void onTransformChanged();
    double reveal() const;
    bool pageFoldShown() const;
    void hoverAt(QPointF position);
    void clearHover() { m_hover.clear(); }
    void repaintOverlay();
    void tapAt(QPointF position, QPointF globalPosition);
    MushafAyahTap tapFor(const MushafAyahRegionRef& region, QPointF globalPosition) const;
    bool hoverAllowed() const;
    void refreshSemantics();
    void highlightChanged();
    void recitedChanged();
    void paintOverlay(QPainter& painter, const QSizeF& size);
    void paintFurniture(QPainter& painter, const QSizeF& size);
    // The lifted heads and number of a page are drawn once the loop is
    // idle, not in the frame that first shows it: a page bound beside the
    // view is not painted until a turn brings it in, and that frame should
    // only put the strips on.
    void warmFurnitureWhenIdle();
    void warmFurniture(int generation, int triesLeft);

    Inputs m_inputs;
    MushafPagePictures& m_pictures;
    PrintFullPageArt* m_placements;
    PrintFrameArt* m_frameArt;
    ReaderSettings* m_settings;
    const MushafPalette* m_palette;

    MushafZoomController m_zoom;
    MushafZoomSettle m_settle{[this] { return zoomCtrl().value(); }, [this] { return m_gestures.interacting(); }};
    MushafPageGestures m_gestures{*this, [this] { m_settle.start(); }};

    std::optional<MushafPageMetrics> m_metrics;
    QList<MushafAyahRegionRef> m_ayahs;
    int m_loadGeneration = 0;

    std::shared_ptr<const PrintFullPageGeometry> m_geometry;
    QRectF m_imageRect;
    MushafFurnitureLift m_furnitureLift;
    int m_furnitureWarm = 0;
    QSizeF m_bodySize;
    QMarginsF m_bodyInsets;
    MushafLandscapeScroller m_landscape{*this};

    MushafHoverGlow m_hover{[this] { repaintOverlay(); }};
    MushafNavigationHighlight m_highlight{[this] { repaintOverlay(); }};
    MushafRecitedLayer* m_recited = nullptr;

    // Children of the page, gone with it.
    MushafZoomViewer* m_viewer = nullptr;
    MushafPageBody* m_body = nullptr;
    PrintFullPageFrame* m_frame = nullptr;
    MushafVectorPage* m_vector = nullptr;
    MushafPageOverlay* m_overlay = nullptr;

    Subscription m_revealListener;
    Subscription m_restListener;
    Subscription m_touchListener;
    Subscription m_highlightListener;
    Subscription m_recitedListener;
    Subscription m_placementListener;
    Subscription m_foldListener;
    Subscription m_settledListener;
    Subscription m_walkListener;
    Subscription m_walkSelectionListener;
    Subscription m_rangeListener;
    QMetaObject::Connection m_zoomConnection;
    QMetaObject::Connection m_sharedConnection;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
