#pragma once

#include "features/quran/cards/ayah_card_reader_screen.h"

#include "features/quran/tray/ayah_tray_content.h"
#include "features/quran/tray/tray_carousel.h"
#include "features/quran/tray/tray_frame.h"
#include "features/quran/tray/tray_paging.h"
#include "features/quran/tray/tray_layout.h"
#include "features/quran/tray/tray_menus.h"
#include "features/quran/tray/tray_motion.h"
#include "features/tafsir/tafsir_tray_text.h"
#include "features/quran/tray/ayah_tray_card_host.h"
#include "features/quran/tray/tray_rows.h"
#include "features/quran/tray/tray_tools.h"
#include "features/quran/cards/surah_info_text.h"
#include "features/study_cards/ayah_note_sheet.h"
#include "features/study_cards/study_note_card.h"
#include "data/corpus/quran_corpus_repository.h"
#include "data/study_json/qiraat_repository.h"
#include "platform/base/observable.h"

#include <QHash>
#include <QVariantMap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AyahTrayCardHost;
class FrameTicker;
class TrayAllToolsCard;
class TafsirTrayCard;
class TrayCard;

class TrayLayer;
class TrayRail;
class TrayGrabBand;
class TrayFaButton;
class TrayPlayerColumn;
class QLabel;
class QTimer;
class QVBoxLayout;

// What the reader hands the tray for one selected ayah: where it is, what
// it is, and the reader's own actions on it. An action left empty is one the
// reader cannot do here; the tray shows no control for it.
struct AyahTrayConfig {
    // In tray coordinates (origin at the top-left of the covered area).
    QRectF ayahRect;
    QPointF anchor;
    bool bookmarked = false;
    int surah = 1;
    int ayah = 1;
    QString ayahLabel;
    QString ayahText;
    QSizeF size;
    std::optional<QList<int>> hafsAyahs;
    double topInset = 0;
    double bottomInset = 0;
    bool spread = false;
    bool landscape = false;
    std::function<void()> onPlay;
    std::function<void()> onPauseResume;
    std::function<void()> onShare;
    std::function<void()> onCopy;
    std::function<void()> onBeginRange;
    std::function<void()> onBookmark;
    std::function<void()> onDismiss;
    std::function<void()> onAudioDownloads;
    std::function<void(int step)> onStep;
    // Opens another route of the program (the translation packs).
    std::function<void(const QString& route, const QVariantMap& arguments)> onPushRoute;

    // A creator without the ayah's rectangle passes a 48 × 80 one centred in
    // the area.
    static QRectF fallbackRect(const QSizeF& size);
};

// The ayah tray over the reader's page area: the quick rail and the card
// carousel beside the selected ayah, or a docked sheet on an upright
// phone-sized area. It starts every card's load when it opens and whenever
// it is given another ayah, keeps the card in view when the reader walks it
// to the next ayah, and answers the back action. Only its layers take the
// pointer; the page around them stays live.
class AyahActionCarouselOverlay : public QWidget {
public:
    AyahActionCarouselOverlay(AyahTrayConfig config, QWidget* parent = nullptr,
                              TrayContentSources sources = TrayContentSources::standard());
    ~AyahActionCarouselOverlay() override;

    // The creator kept the tray and gave it new arguments.
    void setConfig(AyahTrayConfig config);
    const AyahTrayConfig& config() const { return m_config; }

    // The card tools behind pages 1…; page 0 is the all-tools card.
    QList<TrayTool> cardTools() const;
    int cardCount() const { return static_cast<int>(cardTools().size()) + 1; }
    int currentPage() const { return m_paging.current(); }
    int ayahGeneration() const { return m_ayahGeneration; }
    QString trayKey() const;
    std::optional<int> mergedTab(TrayTool head) const;

    bool stepBack();
    void openTool(TrayTool tool);
    void jumpToCard(int page);
    // Closes the tray and moves the reader to another ayah.
    void openAyah(int surah, int ayah);

    const TrayLoadState& load(TrayLoader which) const { return m_loads[static_cast<size_t>(which)]; }
    // The note editor's text, as the note load left it.
    const QString& noteText() const { return m_noteText; }
    QString surahName(int number) const;

    // The card a room made for the tool of that kind; none when no room
    // offers it. The typed form asks for a room's own card by its kKind.
    TrayCard* roomCard(const QString& kind) const;
    template <class Card>
    Card* roomCard() const {
        return dynamic_cast<Card*>(roomCard(QString::fromLatin1(Card::kKind)));
    }
    // Whether the sayings database was there at the last sayings load.
    bool sayingsInstalled() const { return m_sayingsInstalled; }

    // The user's own note: the sheet that edits it, and the change it
    // reports. Every change is saved as it comes, one save at a time, for
    // the ayah it was typed on; moving to another ayah or closing the tray
    // saves a change still owed at once.
    void openNotesSheet();
    void noteChanged(const QString& text);
    QWidget* notesSheet() const { return m_notesSheet; }
    bool notePending() const { return m_noteSaves->saving || !m_noteSaves->next.isEmpty(); }

    // The texts the cards show: the label cut at 30, the ayah at 90.
    QString shortLabel() const;
    QString shortText() const;

    const AyahTrayLayout& layoutNow() const { return m_layout; }
    double presence() const { return m_frame.presence(); }
    bool landed() const { return m_frame.landed(); }
    double sheetDrag() const { return m_frame.drag().offset(); }
    TrayCarousel* carousel() const { return m_carousel; }
    TrayLayer* detailLayer() const { return m_frame.detail(); }
    TrayLayer* railLayer() const { return m_frame.rail(); }
    TrayLayer* grabLayer() const { return m_frame.grab(); }
    const QHash<int, double>& fittedHeights() const { return m_paging.fitted(); }
    double viewportFraction() const { return m_viewportFraction; }

    // What the loads left for each tool, and the tools' rows from it.
    TrayRowFacts rowFacts() const;
    TrayRows toolRows();

    // Opens a menu anchored at the control that asks, or closes it when it
    // is the open one; a control not laid out yet anchors it high in the
    // middle of the tray.
    void openMenuFrom(TrayMenu menu, QWidget* control) { m_menus.toggle(menu, control); }
    void closeMenu() { m_menus.close(); }
    std::optional<TrayMenu> openMenu() const { return m_menus.open(); }
    QWidget* menuPanel() const { return m_menus.panel(); }
    // Steps the study text size along its ladder; nothing at either end.
    void changeTrayFontLevel(int delta) { m_menus.stepTextSize(delta); }

    // The sheet drag, from the grab band or the card body.
    void sheetDragUpdate(double dy);
    void sheetDragEnd(double velocity);

    // The exit flag and velocity the page's exit reads.
    static bool& exitOnFoot();
    static double& exitVelocity();

    // The palette of the current build.
    struct Palette {
        bool dark = false;
        QColor panel, text, muted, divider, border, glow;
        QColor gold{0xB8, 0x9A, 0x45};
    };
    const Palette& palette() const { return m_palette; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void changeEvent(QEvent*) override;

private:
    friend class TrayCarousel;
    friend class TrayAllToolsCard;
    friend class TrayQuickRail;
    friend class TrayMenus;

    void open();
    void startLoads(bool withTafsirBooks);
    QCoro::Task<void> runLoad(TrayLoader which);
    QCoro::Task<void> ensureSurahNames();

    void rebuild();
    void rebuildPages();
    void relayout();
    void applyMask();
    Palette resolvePalette() const;
    double resolveViewportFraction() const;
    void onCarouselPage(int page);
    int currentCarouselPage() const;
    void scheduleFit();
    void fitCard();
    void refit();
    QWidget* cardAt(int page);
    QWidget* buildToolCard(TrayTool tool);
    QWidget* buildAudioCard();
    QWidget* cardHeader(FaGlyph icon, const QString& title, const QString& subtitle, bool fontStepper, QWidget* parent,
                        QWidget* trailing = nullptr, std::function<void()> onExpand = {}, bool showIconAndTitle = true);
    // The study cards built here; false for a tool whose card is not.
    bool buildStudyCard(TrayTool tool, QVBoxLayout* column, QWidget* card);
    // The surah information's card; false for any other tool.
    bool buildContextCard(TrayTool tool, QVBoxLayout* column, QWidget* card);
    QWidget* cardLoading(QWidget* parent);
    QWidget* cardEmpty(FaGlyph icon, const QString& message, QWidget* parent);
    QWidget* copyButton(const QString& text, const QString& toast, QWidget* parent);
    QWidget* bodyBox(QWidget* inner, QWidget* parent, bool tight = false);
    // The rows of the books menu: the menu of the tafsir card.
    QWidget* booksMenuContent(QWidget* parent);

public:
    // What the surah information card and screen show of the tray's surah.
    SurahInfoFacts surahInfoFacts() const;

private:
    // A study card read full screen over the reader; nothing without sections.
    void openCardReader(FaGlyph icon, QList<AyahReaderSection> sections, const QString& title,
                        std::optional<QString> subtitle = std::nullopt);
    void afterLoad(TrayLoader which);
    // Builds again the cards that show what `which` loads (every card for
    // none), and the all-tools cells.
    void refreshCards(std::optional<TrayLoader> which);
    void saveNoteNow();
    QWidget* mergedTabs(TrayTool head, QWidget* parent);
    void refreshPlayback();
    void refreshPageFaces();

    AyahTrayConfig m_config;
    TrayContentSources m_sources;
    std::array<TrayLoadState, kTrayLoaderCount> m_loads;
    QString m_noteText;
    // The note's saves: each change is saved as it comes, one save at a
    // time, the newest text next. Shared with the save under way, so a
    // change typed as the tray closes is still saved after it.
    std::shared_ptr<AyahTrayNoteSaves> m_noteSaves = std::make_shared<AyahTrayNoteSaves>();
    QPointer<QWidget> m_notesSheet;
    // The cards the rooms offer through the registry's catalog, made when
    // the tray opens, and what the tray gives them.
    friend class AyahTrayCardHost;
    std::unique_ptr<AyahTrayCardHost> m_cardHost;
    std::vector<std::unique_ptr<TrayCard>> m_roomCards;
    TafsirTrayCard* tafsirCard() const;
    // The tafsir card's chosen book, whose text load rebuilds the card.
    const std::optional<LibraryBook>& tafsirBook() const;
    // Whether the sayings database was there at the last sayings load.
    bool m_sayingsInstalled = false;
    // Set while a merged card builds one of its parts: the part's header
    // leaves its icon and title to the tab.
    bool m_buildingPart = false;
    QHash<int, QString> m_surahNames;
    QHash<int, int> m_surahAyahCounts;
    QHash<TrayTool, int> m_mergedTabs;
    // The tab each merged card last showed selected.
    QHash<TrayTool, int> m_shownTabs;

    TrayPaging m_paging;
    int m_ayahGeneration = 0;
    double m_viewportFraction = 0.94;
    bool m_fitScheduled = false;
    std::unique_ptr<TrayAllToolsCard> m_allToolsCard;
    AyahTrayLayout m_layout;
    Palette m_palette;

    TrayFrame m_frame{this, [this] { relayout(); }};
    TrayCarousel* m_carousel = nullptr;
    QList<QPointer<QWidget>> m_loadFaces;

    TrayMenus m_menus{this};
    // The controls that follow the recitation as it is published.
    struct PlaybackViews {
        QPointer<TrayFaButton> railPlay;
        QPointer<TrayPlayerColumn> player;
    } m_playback;

    std::vector<Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
