#pragma once

#include "ui/widgets/fa_icon.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;
struct AppTextStyle;

// What a card of the ayah tray shows in place of its body: its content is
// still coming, the book or pack it reads is not on this device, or there is
// nothing on this ayah.
enum class TrayCardState { loading, notInstalled, none, body };

// The colours of the tray a card is drawn in.
struct TrayCardColours {
    bool dark = false;
    QColor text, muted, border, divider, gold;
};

// Where one of the tray's loads stands for the tray's ayah.
struct TrayCardLoad {
    bool loading = false;
    // The store the load reads is not on this device.
    bool missing = false;
    // The last load threw (a missing store included).
    bool failed = false;
    // A load has answered since the tray opened.
    bool answered = false;
    QVariant data;
    // How many items the answer holds (0: nothing for this ayah).
    int count = 0;
};

// One row of a card's own menu.
struct TrayCardMenuItem {
    enum class Mark { book, belowAyahs, copy };
    Mark mark = Mark::book;
    QString title;
    bool checked = false;
    // None for a row that only closes the menu (the chosen book).
    std::function<void()> action;
    QString objectName;
};

// The header a card that lays itself out wears in the tray: its icon and
// title (a merged card's tab shows them instead), a subtitle where no
// button stands, the text-size button, the card's own trailing controls,
// and ⤢ when the card offers a full screen.
struct TrayCardHeading {
    FaGlyph icon;
    QString title;
    QString subtitle;
    bool textSize = false;
    QWidget* trailing = nullptr;
    std::function<void()> onExpand;
};

// One section of a card read full screen.
struct TrayCardSection {
    QString body;
    std::optional<QString> heading;
    std::optional<QString> source;
    Qt::LayoutDirection direction = Qt::RightToLeft;
};

// What the tray that shows a card gives it: the ayah, the colours, and the
// tray's own pieces, so a room's card looks like every other card without
// reaching into the tray.
class TrayCardHost {
public:
    virtual ~TrayCardHost() = default;
    virtual int surah() const = 0;
    virtual int ayah() const = 0;
    // The Hafs ayahs the tray's ayah covers, as the study books number them.
    virtual QList<int> hafsAyahs() const = 0;
    virtual TrayCardColours colours() const = 0;
    // The width a card's header row has.
    virtual double rowWidth() const = 0;
    // What the tray's load `name` answered for this ayah; invalid while it
    // runs or without one.
    virtual QVariant loaded(const QString& name) const = 0;
    // The widget the tray's toasts stand on and screens open from.
    virtual QWidget* trayWidget() = 0;
    // The card's face or content changed: the tray builds it again.
    virtual void cardChanged(const QString& kind) = 0;
    // Opens the card's menu (TrayCard::menuItems) at `control`, or closes it
    // when it is open; and closes any open menu.
    virtual void toggleCardMenu(const QString& kind, QWidget* control) = 0;
    virtual void closeMenu() = 0;
    // Closes the tray, as before a screen opens over the reader.
    virtual void dismiss() = 0;

    // The tray's kit: the header's text-size and full-screen buttons, the
    // spinner of a loading card, the framed box a body stands in, a
    // scrolling body, a line of text and a passage of study text.
    virtual QWidget* headerButtons(std::function<void()> onExpand, QWidget* parent) = 0;
    virtual QWidget* loadingFace(QWidget* parent) = 0;
    virtual QWidget* bodyBox(QWidget* inner, QWidget* parent) = 0;
    virtual QScrollArea* bodyScroll(QWidget* body, QWidget* parent) = 0;
    virtual QLabel* label(const QString& text, QColor colour, qreal size, int weight, QWidget* parent,
                          bool wrap = true) = 0;
    virtual QLabel* studyText(const QString& text, const AppTextStyle& style, QWidget* parent) = 0;

    // Whether the tray's load `name` still runs for this ayah.
    virtual bool loading(const QString& name) const = 0;
    // All the tray's load `name` holds: running, missing, failed, answer.
    virtual TrayCardLoad load(const QString& name) const = 0;
    // The text of the tray's ayah, and a surah's name (its number while the
    // names are not known).
    virtual QString ayahText() const = 0;
    virtual QString surahName(int surah) const = 0;
    // Closes the tray and moves the reader to another ayah.
    virtual void openAyah(int surah, int ayah) = 0;
    // The ayahs of a topic (mushaf numbering), once the surah names they
    // are shown with are known.
    virtual QCoro::Task<QList<QPair<int, int>>> topicAyahs(qint64 topicId) = 0;
    // The tray's card header, and its small round button in gold (the
    // copy button copies `text` and says `toast`; none for empty text).
    virtual QWidget* heading(const TrayCardHeading& heading, QWidget* parent) = 0;
    virtual QWidget* glyphButton(FaGlyph glyph, const QString& name, int diameter, qreal glyphSize,
                                 std::function<void()> onTap, QWidget* parent) = 0;
    virtual QWidget* copyButton(const QString& text, const QString& toast, QWidget* parent) = 0;
    // Reads a card's sections full screen over the reader, under the ayah.
    virtual void openReader(FaGlyph icon, QList<TrayCardSection> sections, const QString& title,
                            std::optional<QString> subtitle) = 0;
    // Opens another route of the program; false where the tray cannot.
    virtual bool canPushRoute() const = 0;
    virtual void pushRoute(const QString& route, const QVariantMap& arguments) = 0;
};

// A card of the ayah tray, made by the room whose content it shows for the
// tray's current ayah.
class TrayCard {
public:
    explicit TrayCard(TrayCardHost& host) : m_host(host) {}
    virtual ~TrayCard() = default;
    TrayCard(const TrayCard&) = delete;
    TrayCard& operator=(const TrayCard&) = delete;

    // The tool the card stands for ("tafsir").
    virtual QString kind() const = 0;
    virtual QString title() const = 0;
    // The number in the header; none shows no number.
    virtual std::optional<int> count() const { return std::nullopt; }
    // The ⤢ action; none offers no button.
    virtual std::function<void()> fullScreen() = 0;
    virtual TrayCardState state() const = 0;
    // What the card says in the not-installed and none states.
    virtual QString stateText() const = 0;
    // The tray opened on an ayah or moved to another one.
    virtual void ayahChanged() = 0;
    // A load of the tray answered (`name` as in TrayCardHost::loaded).
    virtual void loadAnswered(const QString& /*name*/) {}
    // What leads the header in place of the title (the tafsir's books);
    // none shows the title.
    virtual QWidget* headerLead(QWidget* /*parent*/) { return nullptr; }
    // The body of the body state, scrolling on its own.
    virtual QWidget* body(QWidget* parent) = 0;
    virtual QList<TrayCardMenuItem> menuItems() { return {}; }
    // Lays the card's own header and body into the tray's card column, for
    // a card whose face is not TrayCardShell's; false leaves it to the shell.
    virtual bool layOut(QVBoxLayout* /*column*/, QWidget* /*card*/) { return false; }

protected:
    TrayCardHost& host() const { return m_host; }

private:
    TrayCardHost& m_host;
};

// A right-to-left column without margins, whose layout `layout` receives:
// what a card's parts stand in.
QWidget* trayCardColumn(QWidget* parent, QVBoxLayout** layout, int spacing);

// The cards the rooms offer the tray, by kind. Each room offers its own in
// its module; the tray makes those of its tools when it opens.
class TrayCardCatalog {
public:
    using Make = std::function<std::unique_ptr<TrayCard>(TrayCardHost&)>;
    void offer(const QString& kind, Make make);
    bool offers(const QString& kind) const;
    std::unique_ptr<TrayCard> make(const QString& kind, TrayCardHost& host) const;

private:
    std::vector<std::pair<QString, Make>> m_makers;
};

// The one frame of a tray card: the header (the title or the card's lead,
// the count, the text size and ⤢), then the one child of the card's state
// in the tray's box: the spinner, the card's sentence for not installed or
// none (tapping it opens the card full screen), or the card's body.
class TrayCardShell : public QWidget {
public:
    TrayCardShell(TrayCard& card, TrayCardHost& host, QWidget* parent = nullptr);
    // The child the state shows, marked with the property "trayCardState".
    QWidget* stateChild() const { return m_child; }
    static QString stateName(TrayCardState state);

private:
    QWidget* m_child = nullptr;
};
