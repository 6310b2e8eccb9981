// The tray's cards of the i'rab, the difficult i'rab, the balagha notes and
// the word meanings, and the offer of the language and readings cards.

#include "features/study_cards/language_tray_cards.h"

#include "core/services/study_text_scale.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/study_cards/study_nouns.h"
#include "features/study_cards/tray_card_texts.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The leading FF is the alpha byte, and QColor::fromRgba keeps it, so an accent written here
// without it would come out fully transparent.
constexpr QRgb kSarfGreen = 0xFF2E8B57;
constexpr QRgb kBalaghaPurple = 0xFF9B59B6;
constexpr QRgb kMeaningGold = 0xFFB89A45;

// Keys the cards pass to host().load(). Each key goes with one payload type: the i'rab is read as
// a plain string, the other three as typed lists, so a key and the code that unpacks it have to
// change together.
const char* const kLanguageIrabLoad = "irab";
const char* const kLanguageSarfLoad = "sarf";
const char* const kLanguageBalaghaLoad = "balagha";
const char* const kLanguageMeaningsLoad = "wordMeanings";

// Runs an action when the watched label is tapped without selecting text.
class TrayTapFilter : public QObject {
public:
    // The label is also the filter's parent, so both go away together and m_label stays valid for
    // the filter's lifetime. The constructor only sets the cursor; the caller still has to pass
    // the filter to installEventFilter().
    TrayTapFilter(std::function<void()> onTap, QLabel* label)
        : QObject(label), m_onTap(std::move(onTap)), m_label(label) {
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Acting on the release rather than the press leaves time for a drag to select text, and
        // such a drag then counts as reading, not as a tap. The last test matters because calling
        // an empty std::function throws.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            !m_label->hasSelectedText() && m_onTap)
            m_onTap();
        // Returning false passes the event on to the label, which needs it for its own text
        // selection.
        return false;
    }

private:
    std::function<void()> m_onTap;
    QLabel* m_label;
};

// Asks the host again on each call, so the card holds no copy that could go stale. A payload that
// is absent or of another type comes out as an empty list, the same as a verse without entries.
QList<SarfEntry> sarfOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kLanguageSarfLoad)).data.value<QList<SarfEntry>>();
}

QList<BalaghaNote> balaghaOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kLanguageBalaghaLoad)).data.value<QList<BalaghaNote>>();
}

// Works on groups, each one word with its glosses, so the emptiness test and the count in the
// heading speak of words and not of single glosses.
QList<TrayMeaningGroup> meaningsOf(const TrayCardHost& host) {
    return trayMeaningGroups(host.load(QString::fromLatin1(kLanguageMeaningsLoad)).data.value<QList<WordMeaning>>());
}

}  // namespace

// ----- i'rab

QString IrabTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "إعراب"); }

// The text is trimmed before the test, so a load holding only spaces or line breaks counts as
// having no content.
TrayCardState IrabTrayCard::state() const {
    const TrayCardLoad load = host().load(QString::fromLatin1(kLanguageIrabLoad));
    return study_tray::stateOf(load, !load.data.toString().trimmed().isEmpty());
}

// QT_TRANSLATE_NOOP only marks the sentence for the translation tools and yields it untranslated.
// Its context has to stay the one used for the lookup, or the translation is not found.
QString IrabTrayCard::stateText() const {
    return study_tray::sentenceOf(state(), BrowseFeature::irab,
                                  QT_TRANSLATE_NOOP("AyahTrayCards", "لا يتوفر إعراب لهذه الآية"));
}

// Returns an empty function unless there is a body to read, and both the heading and the tap on
// the text take that result. The section is filled when this is called, not when the returned
// action runs.
std::function<void()> IrabTrayCard::fullScreen() {
    if (state() != TrayCardState::body) return {};
    TrayCardSection s;
    s.body = trayIrabBody(host().load(QString::fromLatin1(kLanguageIrabLoad)).data.toString());
    s.source = trayIrabCredit();
    return study_tray::readerOf(host(), faSolid(0xF687), {s}, title());
}

// The copy button gets the text as loaded, while the body and the reader show it after
// trayIrabBody(). Without a body there is no button at all.
TrayCardHeading IrabTrayCard::heading(QWidget* card) {
    const bool has = state() == TrayCardState::body;
    const QString text = host().load(QString::fromLatin1(kLanguageIrabLoad)).data.toString();
    // The braces fill TrayCardHeading by position, so a change in the order of its members has to
    // be followed in each card's heading().
    return {faSolid(0xF687),
            title(),
            QString(),
            true,
            has ? host().copyButton(text, QCoreApplication::translate("AyahTrayCards", "تم نسخ الإعراب"), card)
                : nullptr,
            fullScreen()};
}

// A face from stateFace() stands for the whole body, so the code after this check runs only when
// there was none to show.
QWidget* IrabTrayCard::body(QWidget* parent) {
    if (QWidget* face = study_tray::stateFace(host(), *this, faSolid(0xF687), parent)) return face;
    const TrayCardColours colours = host().colours();
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    // The stack starts without a parent and hands its layout back through l, which is null until
    // this call. The finished column goes to cardBody() together with the real parent.
    QWidget* inner = study_tray::stack(nullptr, &l, 0);
    QLabel* label =
        study_tray::studyText(trayIrabBody(host().load(QString::fromLatin1(kLanguageIrabLoad)).data.toString()),
                              AppTextStyles::bookText(15.5, 1.9).withColor(colours.text), scale);
    label->setObjectName(QStringLiteral("tray-irab-text"));
    // A tap that selects nothing reads the whole text full screen.
    label->installEventFilter(new TrayTapFilter(fullScreen(), label));
    l->addWidget(label);
    l->addSpacing(12);
    QLabel* source = host().label(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(trayIrabCredit()),
                                  colours.muted, 10.5, QFont::Normal, inner);
    source->setObjectName(QStringLiteral("tray-irab-source"));
    l->addWidget(source);
    // The stretch takes up spare height, so a short text stays at the top instead of spreading
    // down the card.
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// ----- the difficult i'rab

QString SarfTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "مشكل الإعراب"); }

TrayCardState SarfTrayCard::state() const {
    return study_tray::stateOf(host().load(QString::fromLatin1(kLanguageSarfLoad)), !sarfOf(host()).isEmpty());
}

QString SarfTrayCard::stateText() const {
    return study_tray::sentenceOf(state(), BrowseFeature::sarf,
                                  QT_TRANSLATE_NOOP("AyahTrayCards", "لا يتوفر إعراب لهذه الآية في قاعدة البيانات"));
}

std::function<void()> SarfTrayCard::fullScreen() {
    if (state() != TrayCardState::body) return {};
    return study_tray::readerOf(host(), faSolid(0xF5FD), traySarfSections(sarfOf(host())), title());
}

TrayCardHeading SarfTrayCard::heading(QWidget* card) {
    const bool has = state() == TrayCardState::body;
    // The number shown is the size of traySarfBooks(), not of the entry list, so it need not equal
    // the number of boxes that body() draws.
    return {faSolid(0xF5FD),
            title(),
            QString(),
            true,
            has ? study_tray::countLabel(host(), StudyNouns::book.count(traySarfBooks(sarfOf(host())).size()), card)
                : nullptr,
            fullScreen()};
}

// Draws one box for each entry, in the order of the load: a row with the book and the passage,
// then the text.
QWidget* SarfTrayCard::body(QWidget* parent) {
    if (QWidget* face = study_tray::stateFace(host(), *this, faSolid(0xF5FD), parent)) return face;
    const TrayCardColours colours = host().colours();
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* inner = study_tray::stack(nullptr, &l, 10);
    const QColor green = QColor::fromRgba(kSarfGreen);
    // The list returned by sarfOf() is a temporary, but the range-for keeps it alive until the
    // loop ends, so e stays valid throughout.
    for (const SarfEntry& e : sarfOf(host())) {
        BrowseBox* box = study_tray::accentBox(green, 0.05, 0.25, inner);
        box->setObjectName(QStringLiteral("tray-sarf-entry"));
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(12, 10, 12, 10);
        b->setSpacing(6);
        auto* row = new BrowseFlow(6, 4, box);
        // Small labels grow by the damped scale, while the study text gets the reader's scale
        // itself. If damped() returns 1.2, this chip is set at 11.5 × 1.2 = 13.8.
        row->addChild(study_tray::chip(e.bookLabel(), green, 11.5 * StudyTextScale::damped(scale), {}, row));
        // The passage is optional; without one the row holds the book chip alone.
        if (const std::optional<QString> passage = traySarfPassage(e)) {
            QLabel* p =
                host().label(*passage, colours.muted, 11 * StudyTextScale::damped(scale), QFont::Bold, row, false);
            p->setObjectName(QStringLiteral("tray-sarf-passage"));
            row->addChild(p);
        }
        b->addWidget(row);
        // The text goes through stripHtml() first, so that tags in the stored entry do not reach
        // the reader.
        b->addWidget(study_tray::studyText(StudyTextUtils::stripHtml(e.text),
                                           AppTextStyles::bookText(15.5, 1.85).withColor(colours.text), scale));
        l->addWidget(box);
    }
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// ----- balagha

QString BalaghaTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "البلاغة"); }

TrayCardState BalaghaTrayCard::state() const {
    return study_tray::stateOf(host().load(QString::fromLatin1(kLanguageBalaghaLoad)), !balaghaOf(host()).isEmpty());
}

QString BalaghaTrayCard::stateText() const {
    return study_tray::sentenceOf(
        state(), BrowseFeature::balagha,
        QT_TRANSLATE_NOOP("AyahTrayCards", "لم تُرصد ملاحظات بلاغية لهذه الآية في قاعدة البيانات"));
}

std::function<void()> BalaghaTrayCard::fullScreen() {
    if (state() != TrayCardState::body) return {};
    return study_tray::readerOf(host(), faSolid(0xF56B), trayBalaghaSections(balaghaOf(host())), title());
}

TrayCardHeading BalaghaTrayCard::heading(QWidget* card) {
    // One flag per note, in list order, so two notes followed by a talk give false, false, true.
    // countWithTalks() words the count from these flags.
    QList<bool> talks;
    for (const BalaghaNote& n : balaghaOf(host())) talks << n.isTalk();
    const bool has = state() == TrayCardState::body;
    return {faSolid(0xF56B),
            title(),
            QString(),
            true,
            has ? study_tray::countLabel(host(), StudyNouns::countWithTalks(StudyNouns::rhetoricalBenefit, talks), card)
                : nullptr,
            fullScreen()};
}

QWidget* BalaghaTrayCard::body(QWidget* parent) {
    if (QWidget* face = study_tray::stateFace(host(), *this, faSolid(0xF56B), parent)) return face;
    const TrayCardColours colours = host().colours();
    const double scale = StudyTextScale::current().value();
    // One copy is kept for the whole loop, because each step also looks back at the note before
    // it.
    const QList<BalaghaNote> notes = balaghaOf(host());
    QVBoxLayout* l = nullptr;
    QWidget* inner = study_tray::stack(nullptr, &l, 10);
    const QColor purple = QColor::fromRgba(kBalaghaPurple);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const BalaghaNote& n = notes[i];
        // The label marks each change from a note to a talk. For note, note, talk, talk it is
        // added once, before index 2. A list that begins with a talk gets none there, and a mixed
        // order would repeat it, so the look of the card depends on the talks coming last.
        if (i > 0 && n.isTalk() && !notes[i - 1].isTalk()) l->addWidget(study_tray::talksLabel(host(), inner));
        BrowseBox* box = study_tray::accentBox(purple, 0.04, 0.22, inner);
        box->setObjectName(QStringLiteral("tray-balagha-note"));
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(12, 10, 12, 10);
        b->setSpacing(6);
        b->addWidget(study_tray::studyText(StudyTextUtils::stripHtml(n.text),
                                           AppTextStyles::bookText(15.5, 1.8).withColor(colours.text), scale));
        if (NoteMedia::shows(n.media)) b->addWidget(new NoteMedia(n.media, purple, colours.muted, box));
        // A note without a source gets no source line, rather than a heading with nothing after
        // it.
        if (const std::optional<QString> source = trayBalaghaSource(n)) {
            QLabel* s = host().label(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(*source),
                                     colours.muted, 11, QFont::Normal, box);
            s->setObjectName(QStringLiteral("tray-balagha-source"));
            b->addWidget(s);
        }
        l->addWidget(box);
    }
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// ----- word meanings

QString WordMeaningsTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "معاني الكلمات"); }

// The order of the checks decides the result: a load still running is reported as loading whatever
// its other flags say, and the data is looked at only once the load is neither missing nor failed.
// An empty list therefore means that no word is explained, not that the load went wrong.
TrayCardState WordMeaningsTrayCard::state() const {
    const TrayCardLoad load = host().load(QString::fromLatin1(kLanguageMeaningsLoad));
    if (load.loading) return TrayCardState::loading;
    if (load.missing || load.failed) return TrayCardState::notInstalled;
    return meaningsOf(host()).isEmpty() ? TrayCardState::none : TrayCardState::body;
}

// The sentence does not depend on the state, as body() uses it only for the empty face.
QString WordMeaningsTrayCard::stateText() const {
    return QCoreApplication::translate("AyahTrayCards", "لا تشرح كتب الغريب كلمات هذه الآية");
}

std::function<void()> WordMeaningsTrayCard::fullScreen() {
    if (state() != TrayCardState::body) return {};
    return study_tray::readerOf(host(), faSolid(0xE522), trayMeaningSections(meaningsOf(host())), title());
}

// The count is of groups, so a word with three glosses adds one here and three rows to the body.
TrayCardHeading WordMeaningsTrayCard::heading(QWidget* card) {
    const bool has = state() == TrayCardState::body;
    return {faSolid(0xE522),
            title(),
            QString(),
            true,
            has ? study_tray::countLabel(host(), StudyNouns::word.count(meaningsOf(host()).size()), card) : nullptr,
            fullScreen()};
}

QWidget* WordMeaningsTrayCard::body(QWidget* parent) {
    // The state is read once, so all the branches below judge the same value.
    const TrayCardState now = state();
    const FaGlyph icon = faSolid(0xE522);
    if (now == TrayCardState::loading) return host().loadingFace(parent);
    if (now == TrayCardState::notInstalled)
        return study_tray::unavailableFace(host(), icon, QCoreApplication::translate("AyahTrayCards", "الكلمات"),
                                           parent);
    if (now == TrayCardState::none) return study_tray::emptyFace(host(), icon, stateText(), parent);
    const TrayCardColours colours = host().colours();
    const double scale = StudyTextScale::current().value();
    const QList<TrayMeaningGroup> groups = meaningsOf(host());
    QVBoxLayout* l = nullptr;
    QWidget* inner = study_tray::stack(nullptr, &l, 8);
    const QColor gold = QColor::fromRgba(kMeaningGold);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Dividers go between groups only: three words get two.
        if (i > 0) l->addWidget(browseDivider(1, colours.divider));
        const TrayMeaningGroup& g = groups[i];
        // The word is drawn at a fixed scale of 1.0, so it keeps its size while the glosses under
        // it follow the reader's text scale.
        QLabel* word =
            study_tray::studyText(g.word, AppTextStyles::quranText(16, 400, 1.3).withColor(colours.text), 1.0);
        word->setObjectName(QStringLiteral("tray-meaning-word"));
        l->addWidget(word);
        for (const WordMeaning& m : g.glosses) {
            auto* row = new QWidget(inner);
            // With the direction set on the row itself, the book chip, added first, sits at the
            // right and the gloss to its left, whatever the layout direction around it.
            row->setLayoutDirection(Qt::RightToLeft);
            auto* r = new QHBoxLayout(row);
            r->setContentsMargins(0, 0, 0, 0);
            r->setSpacing(8);
            QPushButton* book = study_tray::chip(trayMeaningBookChip(m.bookName), gold,
                                                 10.5 * StudyTextScale::damped(scale), {}, row, 0.14);
            book->setObjectName(QStringLiteral("tray-meaning-book"));
            // Aligned to the top, the chip stays beside the first line when the gloss wraps. The
            // gloss has the stretch of 1 and so takes the remaining width.
            r->addWidget(book, 0, Qt::AlignTop);
            r->addWidget(
                study_tray::studyText(m.meaning, AppTextStyles::bookText(14, 1.6).withColor(colours.text), scale), 1);
            l->addWidget(row);
        }
    }
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// ----- the offer

void offerLanguageTrayCards(TrayCardCatalog& catalog) {
    // Each kind is offered with a factory that builds a new card for the host it is given. The key
    // is the same constant that the card's kind() returns, so the two cannot drift apart.
    catalog.offer(QString::fromLatin1(IrabTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<IrabTrayCard>(host); });
    catalog.offer(QString::fromLatin1(SarfTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<SarfTrayCard>(host); });
    catalog.offer(QString::fromLatin1(BalaghaTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<BalaghaTrayCard>(host); });
    catalog.offer(QString::fromLatin1(WordMeaningsTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<WordMeaningsTrayCard>(host); });
    // The corpus and readings cards join the four above, so this one call offers all six.
    catalog.offer(QString::fromLatin1(CorpusTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<CorpusTrayCard>(host); });
    catalog.offer(QString::fromLatin1(QiraatTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<QiraatTrayCard>(host); });
}
