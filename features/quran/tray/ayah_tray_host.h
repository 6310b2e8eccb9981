#pragma once

#include "features/quran_base/controller/ayah_range_selection.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/ayah_range_bar.h"
#include "features/quran/tray/tray_lift.h"
#include "features/quran/view/page/mushaf_page.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AyahRangeBar;
class QVariantAnimation;

// Shows the ayah tray over a reader's page area for the ayah a click
// selects: the tray opens over the area, a click on another ayah moves the
// same tray there, a click on the page away from the text, the back action
// with nothing left to undo in the tray, or the tray's own dismissal closes
// it. A docked sheet slides away when it goes (with the finger's speed after
// a fling), any other tray fades out in 140 ms.
class AyahTrayHost : public QObject {
public:
    // `area` is the widget the tray covers; the host lives as its child.
    explicit AyahTrayHost(QWidget* area, TrayContentSources sources = TrayContentSources::standard());
    ~AyahTrayHost() override;

    // A click on a page; `fresh` gives a new tray per ayah (the spread and
    // the continuous scroll) instead of moving the live one. `reflowed`
    // trays stand over the reflowed text, where no passage can be picked.
    void select(const MushafAyahTap& tap, bool fresh = false, bool reflowed = false);
    // Opens the tray for an ayah without a page behind it (the recitation
    // handing the tray on, tests): the fallback rectangle in the middle of
    // the area. It opens on the first card unless `carryCard` keeps the card
    // the last tray showed.
    void selectAyah(int surah, int ayah, int page, bool carryCard = false);
    void dismiss();
    // How the tray opens another route of the program (the translation
    // packs); without it the tray offers no such button.
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;
    void setPushNamed(PushNamed push) { m_pushNamed = std::move(push); }
    // The back action: true when the tray took it.
    bool back();
    // The reader's recitation step (it also moves the tray with the
    // recitation) and its command centre; without them the tray steps the
    // engine itself and offers no command centre.
    void setRecitationStep(std::function<void(int direction)> step) { m_recitationStep = std::move(step); }
    void setOpenAudioDownloads(std::function<void()> open) { m_openAudioDownloads = std::move(open); }
    // How far down the area the reader's own furniture stands at the top
    // (the quiet page's chips and pill): the tray opens below it.
    void setTopReserve(std::function<double()> reserve) { m_topReserve = std::move(reserve); }
    // The page of the tray's ayah.
    int page() const { return m_page; }
    // The open tray will show the card it shows now when it opens again.
    void carryCard();

    AyahActionCarouselOverlay* tray() const { return m_tray; }
    // The veil under the open tray, if it has one.
    QWidget* scrim() const { return m_scrim; }
    // How far the reader raises its continuous list while a docked tray
    // covers the foot of the window where the chosen ayah lies.
    TrayLift& trayLift() { return m_lift; }

    // Raised by one whenever a tray opens while none was open; moving the
    // open tray to another ayah is the same opening. The recitation's follow
    // tells by it whether the tray the user sees is still the one it opened.
    int trayOpenSerial() const { return m_openSerial; }
    // The next opening is the recitation's own (it handed the tray to a new
    // page): that opening's serial becomes `recitationTraySerial`.
    void markNextOpeningByRecitation() { m_nextByRecitation = true; }
    bool nextOpeningByRecitation() const { return m_nextByRecitation; }
    int recitationTraySerial() const { return m_recitationSerial; }
    void setRecitationTraySerial(int serial) { m_recitationSerial = serial; }
    // The page of the open tray, if one is open.
    std::optional<int> trayPage() const { return m_tray ? std::optional<int>(m_page) : std::nullopt; }
    AyahRangeBar* rangeBar() const { return m_rangeBar; }
    bool leaving() const { return !m_leaving.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(AyahTrayConfig config, bool fresh);
    AyahTrayConfig configFor(int surah, int ayah, int page, QRectF ayahRect, QPointF anchor);
    QCoro::Task<void> fillText(int surah, int ayah, int generation);
    void copyAyah(int surah, int ayah);
    void bookmarkAyah(int surah, int ayah, int page);
    void leave(AyahActionCarouselOverlay* tray);
    void step(int surah, int ayah, int direction);
    // The reader's page of that number, if one is shown; `settled` asks for
    // its middle to lie within the area.
    MushafPage* pageShowing(int number, bool settled) const;
    QCoro::Task<void> walkOffPage(int from, int direction, int surah, int ayah);
    void shareAyah();
    void beginRange(int surah, int ayah);
    // Shows, moves or removes the bar as the passage selection changes.
    void followRange();
    void placeRangeBar();
    // The page under the tray scrolled: the tray points at the ayah again.
    void followScroll();
    QCoro::Task<void> copyRange(AyahRange range);
    QCoro::Task<QStringList> rangeTexts(AyahRange range);
    QCoro::Task<void> shareRange(AyahRange range);

    QWidget* m_area;
    TrayContentSources m_sources;
    PushNamed m_pushNamed;
    std::function<void(int)> m_recitationStep;
    std::function<void()> m_openAudioDownloads;
    std::function<double()> m_topReserve;
    QPointer<AyahActionCarouselOverlay> m_tray;
    QList<QPointer<AyahActionCarouselOverlay>> m_leaving;
    int m_selection = 0;
    int m_page = 0;
    bool m_reflowed = false;
    int m_openSerial = 0;
    int m_recitationSerial = 0;
    bool m_nextByRecitation = false;
    QPointer<AyahRangeBar> m_rangeBar;
    bool m_rangeShareBusy = false;
    Subscription m_rangeSub;
    Subscription m_scrollSub;
    // The veil under a tray that covers more than its page (the continuous
    // scroll, the reflowed text, a scrolled landscape page): a click on it
    // lets the tray go.
    QPointer<QWidget> m_scrim;
    double m_scrimAlpha = 0;
    bool m_continuous = false;
    TrayLift m_lift;
    void placeScrim();
    // The selection as the click measured it, before a scroll of the page
    // under the tray moved it.
    std::optional<QRectF> m_tapRect;
    std::optional<QPointF> m_tapAnchor;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
