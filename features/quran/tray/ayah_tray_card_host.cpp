// What the tray gives the cards the rooms offer (see AyahTrayCardHost), the
// rows of a card's menu, the tray's reach into its tafsir card, and the
// user's note on the ayah, edited in the study cards' sheet.

#include "features/quran/tray/ayah_tray_card_host.h"

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran_base/controller/tray_text_alignment.h"
#include "features/study_cards/ayah_note_sheet.h"
#include "features/study_tools/browse_widgets.h"
#include "features/tafsir/tafsir_tray_card.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace {

// One row of a tray menu: glyph, title and, when checked, a check mark.
class MenuRow : public QAbstractButton {
public:
    // The check mark is painted from m_checked, which is fixed here, and the button itself is not
    // checkable. A changed choice therefore needs a new row, not a toggled one.
    MenuRow(TrayGlyph glyph, const QString& title, bool checked, QColor accent, QColor ink, std::function<void()> onTap,
            QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_checked(checked), m_accent(accent), m_ink(ink) {
        setText(title);
        setAccessibleName(title);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        QFont f = font();
        setLogicalPixelSize(f, 14);
        f.setWeight(QFont::ExtraBold);
        setFont(f);
        connect(this, &QAbstractButton::clicked, this, [onTap] {
            if (onTap) onTap();
        });
    }
    bool checkedRow() const { return m_checked; }
    QSize sizeHint() const override { return {260, 48}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) p.fillRect(rect(), withOpacity(m_accent, 0.08));
        // The row is laid out by hand from the right: 14 margin, 20 glyph, 12 gap, then the text,
        // with the check mark at the far left. At a width of 260 an unchecked row has left = 14, a
        // text box of 200 and elision at 186; a checked one has left = 38, a box of 176 and
        // elision at 162.
        const double w = width();
        TrayGlyphIcon::paint(p, QRectF(w - 14 - 20, (height() - 20) / 2.0, 20, 20), m_glyph, m_accent);
        double left = 14;
        if (m_checked) {
            TrayGlyphIcon::paint(p, QRectF(14, (height() - 18) / 2.0, 18, 18), TrayGlyph::check, m_accent);
            left += 24;
        }
        p.setPen(m_ink);
        p.setFont(font());
        p.drawText(QRectF(left, 0, w - 14 - 20 - 12 - left, height()), Qt::AlignRight | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, int(w - 60 - left)));
    }

private:
    TrayGlyph m_glyph;
    bool m_checked;
    QColor m_accent, m_ink;
};

}  // namespace

// Builds the menu afresh from what the tafsir card lists at this moment. Without such a card the
// column comes back empty, not null, so the caller can show it either way.
QWidget* AyahActionCarouselOverlay::booksMenuContent(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* content = trayCardColumn(parent, &l, 0);
    TrayCard* card = roomCard(QString::fromLatin1(TafsirTrayCard::kKind));
    if (!card) return content;
    QPointer<AyahActionCarouselOverlay> self(this);
    // Turns false at the first item that is not a book, so at most one dividing line is added. The
    // items must come with the books first, or later books would stand below the line.
    bool books = true;
    for (const TrayCardMenuItem& item : card->menuItems()) {
        // A line parts the books from what the card does with them.
        if (books && item.mark != TrayCardMenuItem::Mark::book) {
            books = false;
            auto* line = new QFrame(content);
            line->setFixedHeight(9);
            line->setStyleSheet(QStringLiteral("QFrame{border:none;background:transparent;}"));
            auto* lineLayout = new QVBoxLayout(line);
            lineLayout->setContentsMargins(14, 4, 14, 4);
            auto* rule = new QWidget(line);
            rule->setFixedHeight(1);
            rule->setStyleSheet(QStringLiteral("background:%1;").arg(m_palette.divider.name(QColor::HexArgb)));
            lineLayout->addWidget(rule);
            l->addWidget(line);
        }
        // Any mark other than book and belowAyahs falls through to the copy glyph, so a new kind
        // of mark needs its own branch here.
        const TrayGlyph glyph = item.mark == TrayCardMenuItem::Mark::book         ? TrayGlyph::bookOpen
                                : item.mark == TrayCardMenuItem::Mark::belowAyahs ? TrayGlyph::listStart
                                                                                  : TrayGlyph::copy;
        // The tap comes long after this loop has ended, so the row's lambda holds its own copy of
        // the action instead of a reference to the item.
        const std::function<void()> action = item.action;
        auto* r = new MenuRow(
            glyph, item.title, item.checked, m_palette.gold, m_palette.text,
            [self, action] {
                // The tray may be gone by the time of the tap; then neither the menu nor the
                // action is touched. Otherwise the menu is closed first and the item's action runs
                // after it.
                if (!self) return;
                self->closeMenu();
                if (action) action();
            },
            content);
        r->setObjectName(item.objectName);
        l->addWidget(r);
    }
    return content;
}

// Gives null when no card of that kind is among the room cards. The pointer is only lent:
// m_roomCards owns the card, so it must not be deleted or kept past the card's removal.
TrayCard* AyahActionCarouselOverlay::roomCard(const QString& kind) const {
    for (const std::unique_ptr<TrayCard>& card : m_roomCards)
        if (card->kind() == kind) return card.get();
    return nullptr;
}

TafsirTrayCard* AyahActionCarouselOverlay::tafsirCard() const {
    // The cast is not checked at run time. It relies on the kind kKind being used by
    // TafsirTrayCard alone; a null from roomCard stays null.
    return static_cast<TafsirTrayCard*>(roomCard(QString::fromLatin1(TafsirTrayCard::kKind)));
}

const std::optional<LibraryBook>& AyahActionCarouselOverlay::tafsirBook() const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::optional<LibraryBook> none;
    return tafsirCard() ? tafsirCard()->book() : none;
}

// ----- the user's note

void AyahActionCarouselOverlay::noteChanged(const QString& text) {
    // The order matters: the text is recorded as owed before saveNoteNow runs, because that call
    // takes no text and works from m_noteSaves. The note cards are refreshed last, once m_noteText
    // holds the new words.
    m_noteText = text;
    // Saved at each change, not after a pause: a kill or a crash loses at
    // most the key of that moment.
    m_noteSaves->owe(AyahTrayNoteSaves::Note{m_config.surah, m_config.ayah, text});
    saveNoteNow();
    refreshCards(TrayLoader::note);
}

void AyahActionCarouselOverlay::saveNoteNow() {
    // The callback carries copies of the sheet handle and of noteOwed, not the tray itself, so it
    // does not reach into the tray if it runs after the tray has closed.
    saveOwedAyahNotes(m_noteSaves, m_sources.saveNote,
                      [sheet = m_notesSheet, owed = m_sources.noteOwed] { refreshAyahNoteHint(sheet, owed); });
}

void AyahActionCarouselOverlay::openNotesSheet() {
    // A sheet already on screen is brought forward instead of opening a second editor on the same
    // note.
    if (m_notesSheet && m_notesSheet->isVisible()) {
        m_notesSheet->raise();
        return;
    }
    // A sheet closed a moment ago goes at the next turn of the event loop;
    // the note opened again gets a sheet of its own.
    m_notesSheet = nullptr;
    // Both callbacks go through this guarded pointer, so an edit or a close that arrives after the
    // tray is gone is ignored.
    QPointer<AyahActionCarouselOverlay> self(this);
    m_notesSheet = openAyahNoteSheet(
        *m_cardHost, m_palette.panel, m_config.ayahLabel, m_noteText,
        [self](const QString& text) {
            if (self) self->noteChanged(text);
        },
        // Closing the sheet saves at once what the wait has not saved yet.
        [self] {
            if (self) self->saveNoteNow();
        },
        m_sources.noteOwed);
}

// ----- the host

std::optional<TrayLoader> AyahTrayCardHost::loaderNamed(const QString& name) {
    // The reverse of loaderName, found by trying each loader in trayLoaderOrder. An unknown name
    // gives nothing, which loaded, load and loading turn into an empty value, a default state and
    // false.
    for (TrayLoader which : trayLoaderOrder())
        if (loaderName(which) == name) return which;
    return std::nullopt;
}

QString AyahTrayCardHost::loaderName(TrayLoader which) {
    // Indexed by the enum's numeric value, so the entries must stand in the order TrayLoader
    // declares them. A new loader needs its name at the matching place: an entry lacking at the
    // end would be a null pointer and yield an empty name, and one out of place would shift the
    // names after it.
    static const char* const names[kTrayLoaderCount] = {
        "tafsirBooks", "translation", "asbab",   "note",   "mutashabihat",    "irab",        "wordMeanings", "sarf",
        "balagha",     "ayahTopics",  "waqafat", "qiraat", "mukhtasarExtras", "studyExtras", "sayings",      "nuzha"};
    return QString::fromLatin1(names[static_cast<size_t>(which)]);
}

QString AyahTrayCardHost::loadName(TrayLoader which) {
    switch (which) {
    case TrayLoader::tafsirBooks:
    case TrayLoader::mukhtasarExtras:
    case TrayLoader::translation:
        return loaderName(which);
    // A loader added later lands here and has no load name until it is given a case above.
    default:
        return {};
    }
}

int AyahTrayCardHost::surah() const { return m_tray.m_config.surah; }

int AyahTrayCardHost::ayah() const { return m_tray.m_config.ayah; }

QList<int> AyahTrayCardHost::hafsAyahs() const {
    // The ayahs the tray was configured with win over the general mapping. The argument of
    // value_or is evaluated first in either case, so the mapping is worked out even when its
    // result is not used.
    return m_tray.m_config.hafsAyahs.value_or(trayHafsAyahsForQalun(surah(), ayah()));
}

TrayCardColours AyahTrayCardHost::colours() const {
    const AyahActionCarouselOverlay::Palette& p = m_tray.m_palette;
    // Filled by position, so this order must follow the fields of TrayCardColours; two colours
    // swapped would still compile.
    return {p.dark, p.text, p.muted, p.border, p.divider, p.gold};
}

double AyahTrayCardHost::rowWidth() const {
    // The share of the tray's width that one page takes, less 32. A width of 400 with a fraction
    // of 0.9 gives 328; a tray not yet sized would give -32, which the floor raises to 1.
    return std::max(1.0, m_tray.m_config.size.width() * m_tray.m_viewportFraction - 32);
}

QVariant AyahTrayCardHost::loaded(const QString& name) const {
    const std::optional<TrayLoader> which = loaderNamed(name);
    if (!which) return {};
    const TrayLoadState& state = m_tray.load(*which);
    // An invalid value can mean an unknown name, a load still running or an answer without data;
    // load() tells these apart. Data held from before is also withheld here while loading, whereas
    // load() passes it on beside the loading flag.
    return state.loading ? QVariant() : state.answer.data;
}

bool AyahTrayCardHost::loading(const QString& name) const {
    const std::optional<TrayLoader> which = loaderNamed(name);
    return which && m_tray.load(*which).loading;
}

TrayCardLoad AyahTrayCardHost::load(const QString& name) const {
    const std::optional<TrayLoader> which = loaderNamed(name);
    if (!which) return {};
    const TrayLoadState& state = m_tray.load(*which);
    // Filled by position: loading, missing, failed and loadedOnce must keep the order of the
    // fields in TrayCardLoad.
    return {state.loading, state.missing, state.failed, state.loadedOnce, state.answer.data, state.answer.count};
}

QString AyahTrayCardHost::ayahText() const { return m_tray.m_config.ayahText; }

QString AyahTrayCardHost::surahName(int surah) const { return m_tray.surahName(surah); }

void AyahTrayCardHost::openAyah(int surah, int ayah) { m_tray.openAyah(surah, ayah); }

QCoro::Task<QList<QPair<int, int>>> AyahTrayCardHost::topicAyahs(qint64 topicId) {
    // Only what the tray lends is kept across the waits: the tray, and this
    // host with it, may close while the ayahs are on their way.
    const auto source = m_tray.m_sources.topicAyahs;
    // This shared flag outlives the tray, so it can still be read after a wait, when neither
    // `this` nor the raw tray pointer may be touched before checking it.
    std::shared_ptr<bool> alive = m_tray.m_alive;
    AyahActionCarouselOverlay* tray = &m_tray;
    QList<QPair<int, int>> ayahs;
    try {
        if (source) {
            QCoro::Task<QList<QPair<int, int>>> task = source(topicId);
            ayahs = co_await std::move(task);
        }
    } catch (...) {
        // A failed lookup ends as an empty list, the same as a topic without ayahs or a tray
        // without a source, so the caller cannot tell these apart.
        ayahs.clear();
    }
    // Must stay between the first wait and the use of `tray`: the pointer may dangle by now, and
    // only the flag says so.
    if (!*alive) co_return ayahs;
    QCoro::Task<void> names = tray->ensureSurahNames();
    // The surah names are waited for before the list is handed over. After this wait only the
    // local list is used, so no second look at the flag is needed.
    co_await std::move(names);
    co_return ayahs;
}

QWidget* AyahTrayCardHost::trayWidget() { return &m_tray; }

void AyahTrayCardHost::cardChanged(const QString& kind) {
    // The tafsir card goes by its own kind, and any other kind is read as a tool's name and mapped
    // to its loader. A kind that names no tool, or a tool without a loader such as audio,
    // refreshes nothing. Tools that share a loader are refreshed by it: nasekh leads to
    // studyExtras, as do five others.
    if (kind == QLatin1String(TafsirTrayCard::kKind)) {
        m_tray.refreshCards(TrayLoader::tafsirBooks);
    } else if (const std::optional<TrayTool> tool = trayToolNamed(kind)) {
        if (const std::optional<TrayLoader> which = trayLoaderOf(*tool)) m_tray.refreshCards(*which);
    }
}

void AyahTrayCardHost::toggleCardMenu(const QString&, QWidget* control) {
    // The kind is not looked at: whichever card asks, the books menu opens at its control.
    m_tray.openMenuFrom(TrayMenu::books, control);
}

void AyahTrayCardHost::closeMenu() { m_tray.closeMenu(); }

void AyahTrayCardHost::dismiss() {
    // The callback is copied before it is called, because it may close the tray and with it the
    // config that holds the original.
    if (const std::function<void()> dismiss = m_tray.m_config.onDismiss) dismiss();
}

QWidget* AyahTrayCardHost::headerButtons(std::function<void()> onExpand, QWidget* parent) {
    return m_tray.cardHeader(faSolid(0xF518), QString(), QString(), true, parent, nullptr, std::move(onExpand), false);
}

QWidget* AyahTrayCardHost::loadingFace(QWidget* parent) { return m_tray.cardLoading(parent); }

QWidget* AyahTrayCardHost::bodyBox(QWidget* inner, QWidget* parent) { return m_tray.bodyBox(inner, parent); }

QScrollArea* AyahTrayCardHost::bodyScroll(QWidget* body, QWidget* parent) { return trayCardScroll(body, parent); }

QLabel* AyahTrayCardHost::label(const QString& text, QColor colour, qreal size, int weight, QWidget* parent,
                                bool wrap) {
    return trayLabel(text, colour, size, weight, parent, wrap);
}

QLabel* AyahTrayCardHost::studyText(const QString& text, const AppTextStyle& style, QWidget* parent) {
    QLabel* label = browseRichLabel(browseSpan(text, style, 1.0), true, true);
    // The label is made without a parent, so it is handed to one here, which then owns and deletes
    // it.
    label->setParent(parent);
    return label;
}

QWidget* AyahTrayCardHost::heading(const TrayCardHeading& heading, QWidget* parent) {
    return m_tray.cardHeader(heading.icon, heading.title, heading.subtitle, heading.textSize, parent, heading.trailing,
                             heading.onExpand);
}

QWidget* AyahTrayCardHost::glyphButton(FaGlyph glyph, const QString& name, int diameter, qreal glyphSize,
                                       std::function<void()> onTap, QWidget* parent) {
    TrayFaButton::Look look;
    look.fill = withOpacity(m_tray.m_palette.gold, 0.1);
    look.ink = m_tray.m_palette.gold;
    look.diameter = diameter;
    look.glyphSize = glyphSize;
    look.radius = 8;
    return new TrayFaButton(glyph, name, look, std::move(onTap), parent);
}

QWidget* AyahTrayCardHost::copyButton(const QString& text, const QString& toast, QWidget* parent) {
    return m_tray.copyButton(text, toast, parent);
}

void AyahTrayCardHost::openReader(FaGlyph icon, QList<TrayCardSection> sections, const QString& title,
                                  std::optional<QString> subtitle) {
    QList<AyahReaderSection> read;
    // The sections came by value, so their strings can be moved out. The target is filled by
    // position, with the body before the heading.
    for (TrayCardSection& s : sections)
        read.append({std::move(s.body), std::move(s.heading), std::move(s.source), s.direction});
    m_tray.openCardReader(icon, std::move(read), title, std::move(subtitle));
}

bool AyahTrayCardHost::canPushRoute() const { return static_cast<bool>(m_tray.m_config.onPushRoute); }

void AyahTrayCardHost::pushRoute(const QString& route, const QVariantMap& arguments) {
    // Copied first for the same reason as in dismiss. Without a callback the call does nothing, so
    // a card should ask canPushRoute before it offers a way there.
    if (const auto push = m_tray.m_config.onPushRoute) push(route, arguments);
}
