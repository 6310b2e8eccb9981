// The tray's cards of the word book, the transmitted sayings and the study
// encyclopedia: gharib words, sayings, questions, fatwas, rulings and
// abrogation.

#include "features/study_cards/context_tray_cards.h"

#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "data/library/library_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/sayings_pack.h"
#include "data/study_json/sayings_repository.h"
#include "features/library/book_reader_screen.h"
#include "features/study_cards/saying_section_view.h"
#include "features/study_cards/sayings_download_panel.h"
#include "features/study_cards/study_nouns.h"
#include "features/study_cards/tray_card_texts.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/qa_screens.h"
#include "features/tafsir/tafsir_navigation.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Builds six tray cards out of three named loads kept by the tray's host. The helpers below pull
// typed lists out of those loads, and a card's state() decides from them whether it is loading,
// empty, not installed or has a body. A body first returns the face for a state without content,
// and otherwise fills a column, closes it with a source line and passes it to cardBody. The cards
// keep no copy of the data, so each call reads the host again. The last function hands the catalog
// one factory for each card.
constexpr QRgb kNuzhaRed = 0xFFC0392B;
constexpr QRgb kSayingsAccent = 0xFF9C6B30;
constexpr QRgb kFatwaAccent = 0xFFB0614A;
constexpr QRgb kRulingAccent = 0xFF2F7D6B;
constexpr QRgb kNasekhAccent = 0xFF8B6B4A;

// The load names are the keys under which the host is asked for data. A card's state, heading and
// body must use the same one, or the card would judge one load and draw another.
const char* const kContextNuzhaLoad = "nuzha";
const char* const kContextSayingsLoad = "sayings";
// Four cards share this one load. It is a map in which they read "qa", "fatwas", "ahkam" and
// "nasekh", next to the "studyMissing" flag.
const char* const kContextExtrasLoad = "studyExtras";

// Makes the centred source line that closes a card's column, in the muted colour at 0.6 opacity.
// All the lines made here carry the same object name.
QLabel* footerLine(TrayCardHost& host, const QString& text, QWidget* parent) {
    QLabel* footer = host.label(text, withOpacity(host.colours().muted, 0.6), 9.5, QFont::Normal, parent);
    footer->setAlignment(Qt::AlignCenter);
    footer->setObjectName(QStringLiteral("tray-card-footer"));
    return footer;
}

// The column starts without a parent, since the card's frame does not exist yet; each body hands
// it to cardBody as its last step.
QWidget* column(QVBoxLayout** layout, int spacing) { return study_tray::stack(nullptr, layout, spacing); }

// The load's data is a QVariant holding the list itself. While it holds nothing, or another type
// that does not convert, value() gives an empty list, so callers need no check of their own.
QList<NuzhaEntry> nuzhaOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kContextNuzhaLoad)).data.value<QList<NuzhaEntry>>();
}

// Unlike the word book's load, this one is a map: the list lies under "sections", beside the
// "installed" flag that installed() reads. A missing key gives an empty list.
QList<SayingSection> sayingsOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kContextSayingsLoad))
        .data.toMap()
        .value(QStringLiteral("sections"))
        .value<QList<SayingSection>>();
}

QVariantMap encyclopediaOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kContextExtrasLoad)).data.toMap();
}

QList<QaItem> questionsOf(const TrayCardHost& host) {
    return encyclopediaOf(host).value(QStringLiteral("qa")).value<QList<QaItem>>();
}

// The study database holds the encyclopedia cards' material: without it
// they say what is not installed instead of that the ayah has none.
QString encyclopediaSentence(const TrayCardHost& host, const char* notInstalled,
                             const char* none = QT_TRANSLATE_NOOP("AyahTrayCards", "لا يوجد لهذه الآية")) {
    // An absent "studyMissing" reads as false, so the sentence then says that the ayah has none.
    // The texts arrive as plain source strings, marked for extraction by QT_TRANSLATE_NOOP, and
    // are translated only here, in the same "AyahTrayCards" context they were marked with.
    const bool missing = encyclopediaOf(host).value(QStringLiteral("studyMissing")).toBool();
    return QCoreApplication::translate("AyahTrayCards", missing ? notInstalled : none);
}

}  // namespace

// ----- the word book

NuzhaTrayCard::~NuzhaTrayCard() { *m_alive = false; }

QString NuzhaTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "نزهة الغلمان"); }

// Loading is asked first, because the list is also empty while the load runs and the card would
// otherwise claim that the ayah has no gharib words.
TrayCardState NuzhaTrayCard::state() const {
    if (host().loading(QString::fromLatin1(kContextNuzhaLoad))) return TrayCardState::loading;
    return nuzhaOf(host()).isEmpty() ? TrayCardState::none : TrayCardState::body;
}

QString NuzhaTrayCard::stateText() const {
    return QCoreApplication::translate("AyahTrayCards", "لا يذكر الكتاب من غريب هذه الآية شيئًا");
}

TrayCardHeading NuzhaTrayCard::heading(QWidget* card) {
    // The count label is made only when there is a body to count; in the other states the heading
    // carries a null widget instead of a zero.
    const bool has = state() == TrayCardState::body;
    return {faSolid(0xF19D),
            title(),
            QString(),
            false,
            has ? study_tray::countLabel(host(), StudyNouns::word.count(nuzhaOf(host()).size()), card) : nullptr,
            {}};
}

QWidget* NuzhaTrayCard::body(QWidget* parent) {
    // A null face means that the state is body, so the code below can rely on at least one entry.
    if (QWidget* face = study_tray::stateFace(host(), *this, faSolid(0xF19D), parent)) return face;
    const TrayCardColours colours = host().colours();
    const double scale = StudyTextScale::current().value();
    // The study texts take the full scale, while the level row's icon and label take the damped
    // one.
    const double damped = StudyTextScale::damped(scale);
    QVBoxLayout* l = nullptr;
    QWidget* inner = column(&l, 10);
    const QColor red = QColor::fromRgba(kNuzhaRed);
    // The tap handlers hold this shared flag by value. The destructor sets it to false, so a
    // handler that outlives the card can tell without touching the card.
    std::shared_ptr<bool> alive = m_alive;
    for (const NuzhaEntry& e : nuzhaOf(host())) {
        // The panel is a faint wash of the text colour, 0.04 on a dark theme and 0.02 on a light
        // one, edged with the book's red at 0.22 opacity.
        auto* panel =
            new BrowseBox(withOpacity(colours.text, colours.dark ? 0.04 : 0.02), 12, withOpacity(red, 0.22), inner);
        panel->setObjectName(QStringLiteral("tray-nuzha-entry"));
        panel->setLayoutDirection(Qt::RightToLeft);
        auto* p = new QVBoxLayout(panel);
        p->setContentsMargins(12, 10, 12, 10);
        p->setSpacing(0);
        QLabel* word = study_tray::studyText(QStringLiteral("﴿") + e.word + QStringLiteral("﴾"),
                                             AppTextStyles::hafsText(19, 1.7).withColor(red), scale);
        word->setObjectName(QStringLiteral("tray-nuzha-word"));
        p->addWidget(word);
        p->addWidget(study_tray::studyText(
            e.meaning, AppTextStyles::bookText(15.5, 1.7).withColor(withOpacity(colours.text, 0.9)), scale));
        // The second form is shown only where it tells something new: an entry whose form equals
        // its word, or is empty, gets no second line and no extra gap.
        if (e.form != e.word && !e.form.isEmpty()) {
            p->addSpacing(2);
            QLabel* form = study_tray::studyText(
                QStringLiteral("﴿") + e.form + QStringLiteral("﴾"),
                AppTextStyles::hafsText(14.5, 1.6).withColor(withOpacity(colours.muted, 0.85)), scale);
            form->setObjectName(QStringLiteral("tray-nuzha-form"));
            p->addWidget(form);
        }
        p->addSpacing(4);
        // The level is copied out because the tap handler runs after the loop, when the entry
        // reference is gone.
        const int level = e.level;
        auto* row = new StudyTapBox(
            [this, alive, level] {
                // The flag is read before the member call, since openBook uses the card. The task
                // is detached because a tap has nobody to wait for it.
                if (*alive) startDetached(openBook(level));
            },
            panel);
        row->setObjectName(QStringLiteral("tray-nuzha-level"));
        row->setLayoutDirection(Qt::RightToLeft);
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(6);
        r->addWidget(new FaIcon(faSolid(0xF518), 11 * damped, red, row));
        QLabel* levelText =
            host().label(QCoreApplication::translate("AyahTrayCards", "المستوى %1").arg(trayNuzhaLevel(level)), red,
                         11.5 * damped, QFont::Bold, row, false);
        levelText->setObjectName(QStringLiteral("tray-nuzha-level-text"));
        r->addWidget(levelText);
        r->addStretch(1);
        p->addWidget(row);
        l->addWidget(panel);
    }
    l->addWidget(footerLine(
        host(),
        QCoreApplication::translate(
            "AyahTrayCards", "المصدر: نزهة الغلمان في بيان غريب القرآن، الهيئة العامة للأوقاف والشؤون الإسلامية"),
        inner));
    // The stretch takes up spare height, so a card with few entries keeps them at the top.
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// Looks up the level's book in the library index and opens it over the tray's parent. The index
// arrives asynchronously, so the card and the tray may both be gone or hidden by then; each is
// checked after the wait. Every way of not finding a book ends quietly, and only a failed index
// load is logged.
QCoro::Task<void> NuzhaTrayCard::openBook(int level) {
    std::shared_ptr<LibraryRepository> library = tafsir_navigation::library();
    if (!library) co_return;
    // A copy in the coroutine's own frame outlives the card, whereas m_alive itself could not be
    // read after the card's destruction.
    std::shared_ptr<bool> alive = m_alive;
    LibraryIndex index;
    try {
        // Both the call and the wait stand inside the try, so an exception thrown by either ends
        // in the same log line.
        QCoro::Task<LibraryIndex> task = library->getIndex();
        index = co_await std::move(task);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ayah tray: the library index did not load —" << e.what();
        co_return;
    }
    // This must come before host(), which reads the card. A tray that was hidden during the wait
    // gets no page either, so a late answer does not open a book the user has turned away from.
    if (!*alive) co_return;
    QWidget* tray = host().trayWidget();
    if (!tray || !tray->isVisible()) co_return;
    const QString id = trayNuzhaBookId(level);
    for (const LibraryBook& book : index.books) {
        if (book.id != id) continue;
        // The page opens from the tray's parent, not from the tray. Without a parent no reader is
        // created, and the search still ends at this first match.
        if (QWidget* from = tray->parentWidget())
            startDetached(tafsir_navigation::openPage(from, new BookReaderScreen(book, library)));
        co_return;
    }
}

// ----- the transmitted sayings

QString SayingsTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "التفسير بالمأثور"); }

// A finished, successful load decides, because its sections came with the same answer. While it is
// unanswered, running again or failed, the pack's present state is used instead.
bool SayingsTrayCard::installed() const {
    const TrayCardLoad load = host().load(QString::fromLatin1(kContextSayingsLoad));
    if (load.answered && !load.loading && !load.failed)
        return load.data.toMap().value(QStringLiteral("installed")).toBool();
    // The pack may not be registered at all, and that counts as not installed.
    SayingsPack* pack = Registry::instance().tryFind<SayingsPack>();
    return pack && pack->state().value().installed;
}

// The order matters: installed() comes before the list, since an absent database also leaves the
// list empty and would look like an ayah without sayings.
TrayCardState SayingsTrayCard::state() const {
    if (host().loading(QString::fromLatin1(kContextSayingsLoad))) return TrayCardState::loading;
    if (!installed()) return TrayCardState::notInstalled;
    return sayingsOf(host()).isEmpty() ? TrayCardState::none : TrayCardState::body;
}

QString SayingsTrayCard::stateText() const {
    // Not installed, the card offers the book's download in place of a
    // sentence.
    return state() == TrayCardState::notInstalled
               ? title()
               : QCoreApplication::translate("AyahTrayCards", "لم يُرْوَ في هذه الآية شيء في هذا الكتاب");
}

TrayCardHeading SayingsTrayCard::heading(QWidget* card) {
    // Counts the sayings across the sections, not the sections themselves. The label depends on
    // this count alone, so it is left out at zero in whatever state the card is.
    const int sayings = traySayingCount(sayingsOf(host()));
    return {faSolid(0xF70E),
            title(),
            QString(),
            installed(),
            sayings > 0 ? study_tray::countLabel(host(), StudyNouns::narration.count(sayings), card) : nullptr,
            {}};
}

// Handles its states itself instead of calling stateFace, because a database that is not installed
// gets a download panel here and not a sentence.
QWidget* SayingsTrayCard::body(QWidget* parent) {
    const FaGlyph icon = faSolid(0xF70E);
    const TrayCardState now = state();
    SayingsPack* pack = Registry::instance().tryFind<SayingsPack>();
    const TrayCardColours colours = host().colours();
    const QColor accent = QColor::fromRgba(kSayingsAccent);
    if (now == TrayCardState::loading) return host().loadingFace(parent);
    if (now == TrayCardState::none) return study_tray::emptyFace(host(), icon, stateText(), parent);
    if (now == TrayCardState::notInstalled) {
        // Without a registered pack there is nothing to download from, so the card can only name
        // itself as unavailable.
        if (!pack) return study_tray::unavailableFace(host(), icon, title(), parent);
        auto* panel = new SayingsDownloadPanel(*pack, accent, colours.muted, colours.text, parent);
        panel->setObjectName(QStringLiteral("tray-sayings-download"));
        return panel;
    }
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* inner = column(&l, 12);
    for (const SayingSection& s : sayingsOf(host())) {
        auto* view = new SayingSectionView(s, accent, colours.text, colours.muted, scale, inner);
        view->setObjectName(QStringLiteral("tray-saying-section"));
        l->addWidget(view);
    }
    // The address may be empty, and then the brackets are left out as well instead of standing
    // around nothing.
    const QString address = trayEncyclopediaAddress();
    l->addWidget(
        footerLine(host(),
                   QCoreApplication::translate("AyahTrayCards", "المصدر: الموسوعة القرآنية، التفسير بالمأثور") +
                       (address.isEmpty() ? QString() : QStringLiteral(" (") + address + QLatin1Char(')')),
                   inner));
    // Removal goes through the pack, so the button exists only when one is registered; the sayings
    // themselves can be shown without it.
    if (pack) {
        auto* remove = new QPushButton(QCoreApplication::translate("AyahTrayCards", "حذف الكتاب من الجهاز"), inner);
        remove->setObjectName(QStringLiteral("tray-sayings-remove"));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setFlat(true);
        remove->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;font-size:11px;color:%1;}")
                                  .arg(colours.muted.name(QColor::HexArgb)));
        QWidget* tray = host().trayWidget();
        // The column is the connection's context, so Qt drops the connection when the column is
        // destroyed. The handler takes the tray widget and the pack, not the card, and the removal
        // passes through confirmRemove.
        QObject::connect(remove, &QPushButton::clicked, inner,
                         [tray, pack] { startDetached(SayingsDownloadPanel::confirmRemove(tray, *pack)); });
        l->addWidget(remove, 0, Qt::AlignHCenter);
    }
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// ----- questions and answers

QString QaTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "سؤال وجواب"); }

// The load is shared with the notes cards, so this card waits for the whole of it even though it
// reads only the "qa" list.
TrayCardState QaTrayCard::state() const {
    if (host().loading(QString::fromLatin1(kContextExtrasLoad))) return TrayCardState::loading;
    return questionsOf(host()).isEmpty() ? TrayCardState::none : TrayCardState::body;
}

QString QaTrayCard::stateText() const {
    return encyclopediaSentence(host(),
                                QT_TRANSLATE_NOOP("AyahTrayCards", "الأسئلة والأجوبة غير مثبّتة على هذا الجهاز."));
}

TrayCardHeading QaTrayCard::heading(QWidget* card) {
    const bool has = state() == TrayCardState::body;
    return {faRegular(0xF059),
            title(),
            QString(),
            false,
            has ? study_tray::countLabel(host(), StudyNouns::question.count(questionsOf(host()).size()), card)
                : nullptr,
            {}};
}

QWidget* QaTrayCard::body(QWidget* parent) {
    if (QWidget* face = study_tray::stateFace(host(), *this, faRegular(0xF059), parent)) return face;
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* inner = column(&l, 10);
    // One card for each question, in the order of the load; the full text scale is passed on so
    // that the card sizes its own texts.
    for (const QaItem& item : questionsOf(host())) {
        auto* q = new QaCard(item, scale, std::nullopt, {}, inner);
        q->setObjectName(QStringLiteral("tray-qa-card"));
        l->addWidget(q);
    }
    l->addWidget(footerLine(host(),
                            trayEncyclopediaFooter() + QStringLiteral("، ") +
                                QCoreApplication::translate("AyahTrayCards", "القرآن سؤال وجواب"),
                            inner));
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// ----- the encyclopedia's notes

QVariantMap EncyclopediaNotesTrayCard::extras() const { return encyclopediaOf(host()); }

// Lets the derived cards reach the file's helper with only their own "not installed" sentence; the
// sentence for an ayah without notes is the helper's default.
QString EncyclopediaNotesTrayCard::emptyOr(const char* notInstalled) const {
    return encyclopediaSentence(host(), notInstalled);
}

// Works from items(), which each derived card supplies, so a card is empty exactly when its own
// list is, whatever else the shared load holds.
TrayCardState EncyclopediaNotesTrayCard::state() const {
    if (host().loading(QString::fromLatin1(kContextExtrasLoad))) return TrayCardState::loading;
    return items().isEmpty() ? TrayCardState::none : TrayCardState::body;
}

// Turns each note into one reader section, in the order of the card. The sections are built when
// this is called, so the returned function shows the notes as they were then.
std::function<void()> EncyclopediaNotesTrayCard::fullScreen() {
    QList<TrayCardSection> sections;
    for (const StudyNoteItem& item : items()) {
        TrayCardSection s;
        s.body = item.text;
        // The caption wins as the section's heading, and the title stands in only when there is
        // none.
        s.heading = item.caption ? item.caption : item.title;
        s.source = item.source;
        sections << s;
    }
    return study_tray::readerOf(host(), icon(), sections, title());
}

// Needs both notes and a count text. The abrogation card returns an empty text, so its heading has
// no count even when it has notes.
TrayCardHeading EncyclopediaNotesTrayCard::heading(QWidget* card) {
    const QString n = countText();
    return {icon(),
            title(),
            QString(),
            false,
            !items().isEmpty() && !n.isEmpty() ? study_tray::countLabel(host(), n, card) : nullptr,
            fullScreen()};
}

QWidget* EncyclopediaNotesTrayCard::body(QWidget* parent) {
    if (QWidget* face = study_tray::stateFace(host(), *this, icon(), parent)) return face;
    QVBoxLayout* l = nullptr;
    QWidget* inner = column(&l, 10);
    // One context, made with the derived card's accent, serves all the notes of this column.
    const StudyNoteContext context = study_tray::noteContext(host(), accent());
    for (const StudyNoteItem& item : items()) {
        auto* note = new StudyNoteCard(item, context, inner);
        note->setObjectName(QStringLiteral("tray-study-note"));
        l->addWidget(note);
    }
    l->addWidget(footerLine(host(), footer(), inner));
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

QString FatwasTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "الفتاوى"); }

QString FatwasTrayCard::stateText() const {
    return emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "الفتاوى غير مثبّتة على هذا الجهاز."));
}

QList<StudyNoteItem> FatwasTrayCard::items() const {
    return trayFatwaItems(extras().value(QStringLiteral("fatwas")).value<QList<StudyNote>>());
}

QColor FatwasTrayCard::accent() const { return QColor::fromRgba(kFatwaAccent); }

QString FatwasTrayCard::footer() const { return trayEncyclopediaFooter(); }

// Counts the notes stored under "fatwas" and not the items made from them.
QString FatwasTrayCard::countText() const {
    return StudyNouns::fatwa.count(extras().value(QStringLiteral("fatwas")).value<QList<StudyNote>>().size());
}

QString RulingsTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "أحكام القرآن"); }

QString RulingsTrayCard::stateText() const {
    return emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "أحكام القرآن غير مثبّتة على هذا الجهاز."));
}

QList<StudyNoteItem> RulingsTrayCard::items() const {
    return trayRulingItems(extras().value(QStringLiteral("ahkam")).value<QList<StudyNote>>());
}

QColor RulingsTrayCard::accent() const { return QColor::fromRgba(kRulingAccent); }

QString RulingsTrayCard::footer() const { return trayEncyclopediaFooter(); }

QString RulingsTrayCard::countText() const {
    // One flag for each note says whether it is a talk, judged from its text and media. With three
    // notes of which the second is a talk, countWithTalks gets false, true, false and can word the
    // two sorts apart.
    QList<bool> talks;
    for (const StudyNote& n : extras().value(QStringLiteral("ahkam")).value<QList<StudyNote>>())
        talks << StudyNote::isTalkNote(n.text, n.media);
    return StudyNouns::countWithTalks(StudyNouns::benefit, talks);
}

QString AbrogationTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "الناسخ والمنسوخ"); }

QString AbrogationTrayCard::stateText() const {
    return emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "الناسخ والمنسوخ غير مثبّت على هذا الجهاز."));
}

// The entries here are NasekhEntry and not StudyNote, so they need their own conversion; past it
// the base class treats them like any other note.
QList<StudyNoteItem> AbrogationTrayCard::items() const {
    return trayNasekhItems(extras().value(QStringLiteral("nasekh")).value<QList<NasekhEntry>>());
}

QColor AbrogationTrayCard::accent() const { return QColor::fromRgba(kNasekhAccent); }

QString AbrogationTrayCard::footer() const { return trayNasekhFooter(); }

// ----- the offer

void offerContextTrayCards(TrayCardCatalog& catalog) {
    // Each card is offered under the same constant that its kind() returns, so the catalog's key
    // and the card's own name agree. The factories run only when a card is wanted, and the caller
    // owns what they return.
    catalog.offer(QString::fromLatin1(NuzhaTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<NuzhaTrayCard>(host); });
    catalog.offer(QString::fromLatin1(SayingsTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<SayingsTrayCard>(host); });
    catalog.offer(QString::fromLatin1(QaTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<QaTrayCard>(host); });
    catalog.offer(QString::fromLatin1(FatwasTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<FatwasTrayCard>(host); });
    catalog.offer(QString::fromLatin1(RulingsTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<RulingsTrayCard>(host); });
    catalog.offer(QString::fromLatin1(AbrogationTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<AbrogationTrayCard>(host); });
}
