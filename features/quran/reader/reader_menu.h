#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/overlay_host.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QPixmap;
class QVBoxLayout;

// One entry of the reader's menu; an entry with children opens a second
// level instead of running.
struct ReaderMenuItem {
    QString id;
    QString title;
    std::optional<QString> subtitle;
    FaGlyph icon;
    QString symbol;  // the matching system symbol, for a native menu host
    QColor tint;
    QList<ReaderMenuItem> children;

    bool isSubmenu() const { return !children.isEmpty(); }
    // The form a native menu host reads (no glyph).
    QVariantMap toMap() const;
};

struct ReaderMenuSection {
    std::optional<QString> title;
    QList<ReaderMenuItem> items;
    QVariantMap toMap() const;
};

// The whole menu: tools, study content and listening, help and about.
// "overview" leads the tools only where the page overview can open.
QList<ReaderMenuSection> readerMenuSections(bool overviewAvailable);
// The same tree without the entries this program cannot open yet (a
// submenu left without children goes too, and so does an empty section).
QList<ReaderMenuSection> offeredReaderMenuSections(bool overviewAvailable, const QSet<QString>& offered);

// Where the card goes for an anchor (the button's rectangle) in a window of
// `window`: its left, top and width, and the height its list may take.
struct ReaderMenuPlacement {
    double left = 0;
    double top = 0;
    double width = 0;
    double maxHeight = 0;
    bool rightAnchored = false;
};
ReaderMenuPlacement placeReaderMenuCard(const QSizeF& window, const QRectF& anchor, double safeBottom = 0);

// The menu over the window: a faint barrier (a click on it closes the menu
// with nothing chosen) and the card under the anchor. `done` gets the chosen
// leaf's id, or nothing.
class ReaderMenuPanel : public QWidget {
public:
    using Done = std::function<void(std::optional<QString>)>;
    // The card grows in; a new level crosses over the old one.
    static constexpr int kEntryMs = 240;
    static constexpr int kLevelMs = 200;

    // Shows the panel in the context's window overlay; the anchor is in the
    // window's coordinates. Returns nullptr when the window has no overlay
    // (then `done` is called with nothing at once).
    static ReaderMenuPanel* open(QWidget* context, const QRectF& anchor, QList<ReaderMenuSection> sections, Done done);

    // The open submenu's id, when one is.
    std::optional<QString> openSubmenu() const;
    QWidget* card() const { return m_card; }
    // Chooses a row as a click does (a submenu opens, a leaf closes the menu).
    void choose(const QString& id);
    void backToRoot();
    void dismiss();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    ReaderMenuPanel(QRectF anchor, QList<ReaderMenuSection> sections, Done done);
    void buildLevel();
    void place();
    void animateEntry();
    void animateLevel(QWidget* scroll, const QPixmap& outgoing, qreal direction);
    void finish(std::optional<QString> id);

    QRectF m_anchor;
    QList<ReaderMenuSection> m_sections;
    Done m_done;
    std::optional<ReaderMenuItem> m_submenu;
    QWidget* m_card = nullptr;
    QWidget* m_list = nullptr;
    OverlayEntryRef m_entry;
    bool m_finished = false;
};

// What the menu's entries do that the reader does not handle itself.
struct ReaderMenuActions {
    std::function<void()> openSearch{};
    std::function<void(const QString& route)> pushRoute{};
    std::function<void()> openOverview{};
    // Opens a study feature's browsing by its stored name ("irab", …).
    std::function<void(const QString& feature)> browseFeature{};
    // Opens the saved pages, the notes or the reading statistics ("stats") over the reader.
    std::function<void(const QString& id)> openSavedScreen{};
    // Opens the reader's recitation sheet (reciters and their recordings).
    std::function<void()> openAudio{};

    // The ids that lead somewhere in this build.
    QSet<QString> offered() const;
    // Runs one id; an id without an action does nothing. True when it ran.
    bool run(QWidget* context, const QString& id) const;
};
