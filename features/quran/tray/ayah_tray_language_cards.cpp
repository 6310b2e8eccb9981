// The tray's language and readings cards: the i'rab, the difficult i'rab,
// the balagha notes, the word meanings, the corpus analysis and the ten
// readings.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_card_parts.h"
#include "ui/theme/color_contrast.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/fa_icon.h"
#include "data/corpus/quran_corpus_repository.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "data/study_json/qiraat_repository.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/quran/tray/tray_card_texts.h"
#include "features/quran/tray/tray_rows.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_cards/study_note_card.h"
#include "features/study_tools/corpus_widgets.h"
#include "features/study_tools/open_study_place.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Each card has its own fixed accent, independent of the theme's palette; text and dividers still
// come from m_palette. They are stored as QRgb so that they can be constexpr, with full alpha in
// the top byte, and turned into a QColor with fromRgba where used. Every fainter shade of a box,
// border or chip is derived from them by withOpacity, so changing one value here recolours the
// whole card.
constexpr QRgb kSarfGreen = 0xFF2E8B57;
constexpr QRgb kBalaghaPurple = 0xFF9B59B6;
constexpr QRgb kMeaningGold = 0xFFB89A45;
constexpr QRgb kCorpusBlue = 0xFF3F7FB0;
constexpr QRgb kRelationGreen = 0xFF4F8F5F;
constexpr QRgb kQiraatAccent = 0xFF6A5ACD;

// Makes a right-to-left widget with a vertical layout already on it and hands both back: the
// widget as the result, the layout through `layout`, which must not be null because it is written
// unconditionally. The card builders pass a null parent and then give the finished widget to
// trayCardBody, so a stack that never reaches it would stay without an owner.
QWidget* stack(QWidget* parent, QVBoxLayout** layout, int spacing, QMargins margins = {0, 6, 0, 8}) {
    auto* w = new QWidget(parent);
    w->setLayoutDirection(Qt::RightToLeft);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(margins);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

// A rounded label in a colour on a tint of it; tappable when given an
// action.
QPushButton* chip(const QString& text, QColor colour, qreal size, std::function<void()> onTap, QWidget* parent,
                  qreal tint = 0.12) {
    auto* c = new QPushButton(text, parent);
    c->setObjectName(QStringLiteral("tray-chip"));
    // An empty function means the chip is only a label. It then keeps the arrow cursor, takes no
    // keyboard focus, so tabbing passes over it, gets a weaker border (0.15 instead of 0.4) and
    // has no click connected. Passing `{}` for onTap is how callers ask for this form.
    c->setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    c->setFocusPolicy(onTap ? Qt::StrongFocus : Qt::NoFocus);
    // The placeholders are filled from the lowest number up, so the order of the arg calls
    // matters: border, size, then fill and ink together. The colours are written as HexArgb
    // because the default name() drops the alpha, which would make the tint and the border solid.
    // The size keeps one decimal, so 10.5 stays 10.5px.
    c->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:9px;padding:2px 8px;"
                                    "font-size:%2px;font-weight:700;background:%3;color:%4;}")
                         .arg(withOpacity(colour, onTap ? 0.4 : 0.15).name(QColor::HexArgb))
                         .arg(size, 0, 'f', 1)
                         .arg(withOpacity(colour, tint).name(QColor::HexArgb), colour.name(QColor::HexArgb)));
    // The button is also the context object of the connection, and the action is copied into the
    // lambda, so the caller's function may go out of scope while the chip lives.
    if (onTap) QObject::connect(c, &QPushButton::clicked, c, [onTap] { onTap(); });
    return c;
}

// A box in an accent: a faint fill and border of it.
BrowseBox* accentBox(QColor accent, qreal fill, qreal border, QWidget* parent, qreal radius = 12) {
    // `fill` and `border` are opacities of the same accent, not colours. With 0.05 and 0.25, for
    // instance, the border is five times as strong as the fill. The caller still has to put a
    // layout on the box.
    auto* box = new BrowseBox(withOpacity(accent, fill), radius, withOpacity(accent, border), parent);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// Runs an action when the watched label is tapped without selecting text.
class TrayTapFilter : public QObject {
public:
    // The filter is a child of the label it watches, so it is deleted with the label and m_label
    // cannot outlive its target. The constructor only sets the cursor; the caller must still
    // install the filter on the same label.
    TrayTapFilter(std::function<void()> onTap, QLabel* label)
        : QObject(label), m_onTap(std::move(onTap)), m_label(label) {
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    // The action waits for the release of the left button, since only then is it known whether the
    // press became a drag that selected text. With a selection standing the tap does nothing, so
    // the reader can select words without the full screen text opening over them.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            !m_label->hasSelectedText() && m_onTap)
            m_onTap();
        // The event is passed on even after the action ran, because the label needs the release to
        // finish its own selection and link handling.
        return false;
    }

private:
    std::function<void()> m_onTap;
    QLabel* m_label;
};

}  // namespace

// The card body for data that could not be had at all, as opposed to cardEmpty, which tells that
// the ayah has no entry. `name` is put into the title's sentence, so it must be a noun phrase that
// reads well there, such as the one the word meanings card passes.
QWidget* AyahActionCarouselOverlay::cardUnavailable(FaGlyph icon, const QString& name, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-unavailable"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    l->setSpacing(8);
    l->addWidget(new FaIcon(icon, 22, withOpacity(m_palette.muted, 0.4), box), 0, Qt::AlignHCenter);
    QLabel* title = trayLabel(QCoreApplication::translate("AyahTrayCards", "بيانات %1 غير متوفرة بعد").arg(name),
                              m_palette.text, 13, QFont::Bold, box);
    title->setObjectName(QStringLiteral("tray-card-unavailable-title"));
    title->setAlignment(Qt::AlignCenter);
    l->addWidget(title);
    QLabel* hint = trayLabel(QCoreApplication::translate("AyahTrayCards", "قد يتوفر في تحديث قادم للتطبيق."),
                             m_palette.muted, 11.5, QFont::Normal, box);
    hint->setAlignment(Qt::AlignCenter);
    l->addWidget(hint);
    return box;
}

// The heading put between written notes and talks in a list. It only builds the label; the caller
// decides where the talks begin and adds it to its layout.
QWidget* AyahActionCarouselOverlay::talksLabel(QWidget* parent) {
    QLabel* talks = trayLabel(QCoreApplication::translate("AyahTrayCards", "مقاطع مرئية"), m_palette.muted, 11.5,
                              QFont::ExtraBold, parent);
    talks->setObjectName(QStringLiteral("tray-talks-label"));
    return talks;
}

// Builds the header and body of one language card into `col` and returns true, or returns false
// for a tool that belongs elsewhere, leaving `col` untouched so that the caller can go on. Each
// case decides in the same order: still loading, nothing to show, then the content. The header
// gets its count, copy button or reader action only when there is content, so nothing on it leads
// to an empty reader.
bool AyahActionCarouselOverlay::buildLanguageCard(TrayTool tool, QVBoxLayout* col, QWidget* card) {
    using T = TrayTool;
    using L = TrayLoader;
    // The reader actions are kept by the header and the labels and run much later, on a tap. A
    // guarded pointer turns such a tap into nothing if the tray has been deleted by then, where a
    // captured `this` would dangle.
    QPointer<AyahActionCarouselOverlay> self(this);
    // Wraps a way of making sections into an action that opens the full screen reader. The
    // sections are built at the tap and not with the card, so a card that is only glanced at does
    // not pay for them. The functions passed in must capture their data by value, since the locals
    // of the case are gone when the tap comes.
    const auto reader = [self](FaGlyph icon, const QString& title,
                               std::function<QList<AyahReaderSection>()> sections) -> std::function<void()> {
        return [self, icon, title, sections] {
            if (self) self->openCardReader(icon, sections(), title);
        };
    };
    // Read once for the whole card, so that all of its parts are built at the same text size.
    // Study text takes this scale in full, while chips and small labels mostly take the damped
    // form of it.
    const double scale = StudyTextScale::current().value();
    // Only the body gets a stretch factor, so the header keeps its natural height and the body
    // takes the rest of the card.
    const auto add = [&](QWidget* head, QWidget* body) {
        col->addWidget(head);
        col->addWidget(body, 1);
    };
    switch (tool) {
    case T::irab: {
        const FaGlyph icon = faSolid(0xF687);
        const TrayLoadState& state = load(L::irab);
        const QString text = state.answer.data.toString();
        // Text made only of spaces or line breaks counts as no i'rab, so the card then shows the
        // empty message instead of a blank page with a source under it. The loading check comes
        // first so that text is not shown while a load is running.
        const bool has = !state.loading && !text.trimmed().isEmpty();
        // The text is captured as a copy of the loaded answer, so the reader opens what this card
        // showed even if the load state has changed since. The same action serves the header and a
        // tap on the text.
        const auto open = reader(icon, QCoreApplication::translate("AyahTrayCards", "إعراب"), [text] {
            AyahReaderSection s;
            s.body = trayIrabBody(text);
            s.source = trayIrabCredit();
            return QList<AyahReaderSection>{s};
        });
        // The copy button takes the text as it was loaded, while the card and the reader show it
        // after trayIrabBody. Without text the button is null and the action is an empty function.
        QWidget* head = cardHeader(
            icon, QCoreApplication::translate("AyahTrayCards", "إعراب"), QString(), true, card,
            has ? copyButton(text, QCoreApplication::translate("AyahTrayCards", "تم نسخ الإعراب"), card) : nullptr,
            has ? open : std::function<void()>());
        QWidget* body = nullptr;
        if (state.loading) {
            body = cardLoading(card);
        } else if (!has) {
            // The two messages must stay apart: one says the i'rab data is not installed, the
            // other that it is installed but holds nothing for this ayah.
            body = cardEmpty(icon,
                             state.missing ? browseFeatureNotInstalledText(BrowseFeature::irab)
                                           : QCoreApplication::translate("AyahTrayCards", "لا يتوفر إعراب لهذه الآية"),
                             card);
        } else {
            QVBoxLayout* l = nullptr;
            QWidget* inner = stack(nullptr, &l, 0);
            // The label is made without a parent; adding it to the layout of `inner` gives it one.
            // That holds for the other study texts of these cards too, so each must end up in a
            // layout.
            QLabel* label =
                trayStudyText(trayIrabBody(text), AppTextStyles::bookText(15.5, 1.9).withColor(m_palette.text), scale);
            label->setObjectName(QStringLiteral("tray-irab-text"));
            // A tap that selects nothing reads the whole text full screen.
            label->installEventFilter(new TrayTapFilter(open, label));
            l->addWidget(label);
            l->addSpacing(12);
            QLabel* source = trayLabel(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(trayIrabCredit()),
                                       m_palette.muted, 10.5, QFont::Normal, inner);
            source->setObjectName(QStringLiteral("tray-irab-source"));
            l->addWidget(source);
            // The stretch takes up the spare height when the text is shorter than the card.
            // Without it the layout would spread the widgets over the whole height.
            l->addStretch();
            body = trayCardBody(inner, card);
        }
        add(head, body);
        return true;
    }
    case T::sarf: {
        const FaGlyph icon = faSolid(0xF5FD);
        const TrayLoadState& state = load(L::sarf);
        // If the answer does not hold a list of this type, value() gives an empty list, so a
        // pending or absent answer needs no check of its own and ends in the loading or the empty
        // branch.
        const auto entries = state.answer.data.value<QList<SarfEntry>>();
        const bool has = !state.loading && !entries.isEmpty();
        // The count is of the books traySarfBooks finds in the entries, not of the entries
        // themselves, so it may differ from the number of boxes below it.
        QWidget* head =
            cardHeader(icon, QCoreApplication::translate("AyahTrayCards", "مشكل الإعراب"), QString(), true, card,
                       has ? countLabel(StudyNouns::book.count(traySarfBooks(entries).size()), card) : nullptr,
                       has ? reader(icon, QCoreApplication::translate("AyahTrayCards", "مشكل الإعراب"),
                                    [entries] { return traySarfSections(entries); })
                           : std::function<void()>());
        QWidget* body = nullptr;
        if (state.loading) {
            body = cardLoading(card);
        } else if (!has) {
            body = cardEmpty(icon,
                             state.missing ? browseFeatureNotInstalledText(BrowseFeature::sarf)
                                           : QCoreApplication::translate("AyahTrayCards",
                                                                         "لا يتوفر إعراب لهذه الآية في قاعدة البيانات"),
                             card);
        } else {
            QVBoxLayout* l = nullptr;
            QWidget* inner = stack(nullptr, &l, 10);
            const QColor green = QColor::fromRgba(kSarfGreen);
            for (const SarfEntry& e : entries) {
                BrowseBox* box = accentBox(green, 0.05, 0.25, inner);
                box->setObjectName(QStringLiteral("tray-sarf-entry"));
                auto* b = new QVBoxLayout(box);
                b->setContentsMargins(12, 10, 12, 10);
                b->setSpacing(6);
                // The book's chip and the passage share a flow, so a long passage moves to the
                // next line instead of widening the box. The passage is left out when the entry
                // gives none.
                auto* row = new BrowseFlow(6, 4, box);
                row->addChild(chip(e.bookLabel(), green, 11.5 * StudyTextScale::damped(scale), {}, row));
                if (const std::optional<QString> passage = traySarfPassage(e)) {
                    QLabel* p = trayLabel(*passage, m_palette.muted, 11 * StudyTextScale::damped(scale), QFont::Bold,
                                          row, false);
                    p->setObjectName(QStringLiteral("tray-sarf-passage"));
                    row->addChild(p);
                }
                b->addWidget(row);
                // The stored text carries markup, which is stripped before it is shown.
                b->addWidget(trayStudyText(StudyTextUtils::stripHtml(e.text),
                                           AppTextStyles::bookText(15.5, 1.85).withColor(m_palette.text), scale));
                l->addWidget(box);
            }
            l->addStretch();
            body = trayCardBody(inner, card);
        }
        add(head, body);
        return true;
    }
    case T::balagha: {
        const FaGlyph icon = faSolid(0xF56B);
        const TrayLoadState& state = load(L::balagha);
        const auto notes = state.answer.data.value<QList<BalaghaNote>>();
        const bool has = !state.loading && !notes.isEmpty();
        // Runs parallel to `notes`, one flag per note at the same index. It serves both the count
        // in the header and the place of the talks heading in the list, so the two must be built
        // from the same order of notes.
        QList<bool> talks;
        for (const BalaghaNote& n : notes) talks << n.isTalk();
        QWidget* head = cardHeader(
            icon, QCoreApplication::translate("AyahTrayCards", "البلاغة"), QString(), true, card,
            has ? countLabel(StudyNouns::countWithTalks(StudyNouns::rhetoricalBenefit, talks), card) : nullptr,
            has ? reader(icon, QCoreApplication::translate("AyahTrayCards", "البلاغة"),
                         [notes] { return trayBalaghaSections(notes); })
                : std::function<void()>());
        QWidget* body = nullptr;
        if (state.loading) {
            body = cardLoading(card);
        } else if (!has) {
            body = cardEmpty(icon,
                             state.missing
                                 ? browseFeatureNotInstalledText(BrowseFeature::balagha)
                                 : QCoreApplication::translate("AyahTrayCards",
                                                               "لم تُرصد ملاحظات بلاغية لهذه الآية في قاعدة البيانات"),
                             card);
        } else {
            QVBoxLayout* l = nullptr;
            QWidget* inner = stack(nullptr, &l, 10);
            const QColor purple = QColor::fromRgba(kBalaghaPurple);
            for (qsizetype i = 0; i < notes.size(); ++i) {
                const BalaghaNote& n = notes[i];
                // The heading goes in where a talk follows a written note. With flags no, no, yes,
                // yes it stands once, before the third note; a list that is all talks gets none,
                // since there is nothing to set them apart from. It relies on the talks standing
                // together: with no, yes, no, yes it would appear twice.
                if (i > 0 && talks[i] && !talks[i - 1]) l->addWidget(talksLabel(inner));
                BrowseBox* box = accentBox(purple, 0.04, 0.22, inner);
                box->setObjectName(QStringLiteral("tray-balagha-note"));
                auto* b = new QVBoxLayout(box);
                b->setContentsMargins(12, 10, 12, 10);
                b->setSpacing(6);
                b->addWidget(trayStudyText(StudyTextUtils::stripHtml(n.text),
                                           AppTextStyles::bookText(15.5, 1.8).withColor(m_palette.text), scale));
                // The media part is built only when NoteMedia itself says it has something to show
                // for this note, so a plain note gets no empty widget and no extra spacing from
                // the layout.
                if (NoteMedia::shows(n.media)) b->addWidget(new NoteMedia(n.media, purple, m_palette.muted, box));
                if (const std::optional<QString> source = trayBalaghaSource(n)) {
                    QLabel* s = trayLabel(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(*source),
                                          m_palette.muted, 11, QFont::Normal, box);
                    s->setObjectName(QStringLiteral("tray-balagha-source"));
                    b->addWidget(s);
                }
                l->addWidget(box);
            }
            l->addStretch();
            body = trayCardBody(inner, card);
        }
        add(head, body);
        return true;
    }
    case T::wordMeanings: {
        const FaGlyph icon = faSolid(0xE522);
        const TrayLoadState& state = load(L::wordMeanings);
        const QList<TrayMeaningGroup> groups = trayMeaningGroups(state.answer.data.value<QList<WordMeaning>>());
        // Here a failed load is treated like missing data and gets the unavailable body, so that
        // the card does not claim the books explain no word of the ayah when it could not read
        // them. Both flags count only once loading is over.
        const bool missing = !state.loading && (state.missing || state.failed);
        const bool has = !state.loading && !missing && !groups.isEmpty();
        // The number counts the word groups, not the glosses: a word explained in three books is
        // one group with three rows below it and adds one to the count.
        QWidget* head = cardHeader(icon, QCoreApplication::translate("AyahTrayCards", "معاني الكلمات"), QString(), true,
                                   card, has ? countLabel(StudyNouns::word.count(groups.size()), card) : nullptr,
                                   has ? reader(icon, QCoreApplication::translate("AyahTrayCards", "معاني الكلمات"),
                                                [groups] { return trayMeaningSections(groups); })
                                       : std::function<void()>());
        QWidget* body = nullptr;
        if (state.loading) {
            body = cardLoading(card);
        } else if (missing) {
            body = cardUnavailable(icon, QCoreApplication::translate("AyahTrayCards", "الكلمات"), card);
        } else if (!has) {
            body = cardEmpty(icon, QCoreApplication::translate("AyahTrayCards", "لا تشرح كتب الغريب كلمات هذه الآية"),
                             card);
        } else {
            QVBoxLayout* l = nullptr;
            QWidget* inner = stack(nullptr, &l, 8);
            const QColor gold = QColor::fromRgba(kMeaningGold);
            for (qsizetype i = 0; i < groups.size(); ++i) {
                // The divider is added before each group but the first, which leaves lines between
                // the groups and none at either end.
                if (i > 0) l->addWidget(browseDivider(1, m_palette.divider));
                const TrayMeaningGroup& g = groups[i];
                // The word of the ayah keeps a fixed scale of 1.0, while the meanings under it
                // follow the reader's study text size.
                QLabel* word =
                    trayStudyText(g.word, AppTextStyles::quranText(16, 400, 1.3).withColor(m_palette.text), 1.0);
                word->setObjectName(QStringLiteral("tray-meaning-word"));
                l->addWidget(word);
                for (const WordMeaning& m : g.glosses) {
                    auto* row = new QWidget(inner);
                    row->setLayoutDirection(Qt::RightToLeft);
                    auto* r = new QHBoxLayout(row);
                    r->setContentsMargins(0, 0, 0, 0);
                    r->setSpacing(8);
                    QPushButton* book = chip(trayMeaningBookChip(m.bookName), gold,
                                             10.5 * StudyTextScale::damped(scale), {}, row, 0.14);
                    book->setObjectName(QStringLiteral("tray-meaning-book"));
                    r->addWidget(book, 0, Qt::AlignTop);
                    // The stretch of 1 gives the meaning the width the chip leaves. The chip is
                    // aligned to the top so that it stays beside the first line when the meaning
                    // wraps.
                    r->addWidget(
                        trayStudyText(m.meaning, AppTextStyles::bookText(14, 1.6).withColor(m_palette.text), scale), 1);
                    l->addWidget(row);
                }
            }
            l->addStretch();
            body = trayCardBody(inner, card);
        }
        add(head, body);
        return true;
    }
    case T::corpus: {
        const FaGlyph icon = faSolid(0xF4D8);
        // The corpus words have no load of their own: they travel in the map of the study extras,
        // which also brings the readings used by the qiraat card. An absent key gives an empty
        // list, so the card then shows the empty message, and the map's `corpusMissing` flag
        // chooses between not installed and nothing for this ayah.
        const bool loading = load(L::studyExtras).loading;
        const auto words =
            load(L::studyExtras).answer.data.toMap().value(QStringLiteral("corpusWords")).value<QList<CorpusWord>>();
        const bool has = !loading && !words.isEmpty();
        // This header gets no reader action, unlike the cards above; a full screen view is not
        // offered, and the root and relation chips in the list are the ways onward.
        QWidget* head = cardHeader(icon, QCoreApplication::translate("AyahTrayCards", "تحليل الكلمات"), QString(),
                                   false, card, has ? countLabel(StudyNouns::word.count(words.size()), card) : nullptr);
        QWidget* body = nullptr;
        if (loading)
            body = cardLoading(card);
        else if (!has)
            body =
                cardEmpty(icon,
                          load(L::studyExtras).answer.data.toMap().value(QStringLiteral("corpusMissing")).toBool()
                              ? QCoreApplication::translate("AyahTrayCards", "تحليل الكلمات غير مثبّت على هذا الجهاز.")
                              : QCoreApplication::translate("AyahTrayCards", "لا يوجد لهذه الآية"),
                          card);
        else
            body = corpusWordsList(words, scale, card);
        add(head, body);
        return true;
    }
    case T::qiraat:
        buildQiraatCard(col, card);
        return true;
    default:
        return false;
    }
}

// Builds one box per word: the word with its description, its segments, then chips for root, lemma
// and relations, each part left out when the data has nothing for it. The corpus credit closes the
// list. The result is already wrapped by trayCardBody, so the caller only adds it to the card.
QWidget* AyahActionCarouselOverlay::corpusWordsList(const QList<CorpusWord>& words, double scale, QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* inner = stack(nullptr, &l, 8);
    const QColor blue = QColor::fromRgba(kCorpusBlue);
    const QColor green = QColor::fromRgba(kRelationGreen);
    const qreal chipSize = StudyTextScale::damped(scale) * 11.5;
    for (const CorpusWord& w : words) {
        auto* box = new BrowseBox(withOpacity(m_palette.text, m_palette.dark ? 0.04 : 0.02), 12,
                                  withOpacity(blue, 0.22), inner);
        box->setObjectName(QStringLiteral("tray-corpus-word"));
        box->setLayoutDirection(Qt::RightToLeft);
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(12, 8, 12, 10);
        b->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(trayStudyText(w.text, AppTextStyles::quranText(19, 400, 1.5).withColor(m_palette.text), scale),
                       0);
        const QString description = trayCorpusDescription(w.partOfSpeech, w.features);
        if (!description.isEmpty())
            top->addWidget(
                trayStudyText(description, AppTextStyles::bookText(13, 1.6).withColor(m_palette.text), scale), 1);
        else
            top->addStretch(1);
        // `top` has no parent until this call. Adding it to the box's layout also gives the labels
        // placed in it their parent, so it must not be skipped on any path.
        b->addLayout(top);
        // A word with a single segment gets no such line, as the split would only repeat the word.
        // From two segments on, each is written as its text, a colon and its description, joined
        // by dots on one line.
        if (w.segments.size() >= 2) {
            QStringList parts;
            for (const CorpusSegment& s : w.segments)
                parts << s.text + QStringLiteral(": ") + trayCorpusDescription(s.partOfSpeech, s.features);
            QLabel* segments =
                trayLabel(parts.join(QStringLiteral(" · ")), m_palette.muted, 11.5 * scale, QFont::Normal, box);
            segments->setObjectName(QStringLiteral("tray-corpus-segments"));
            b->addWidget(segments);
        }
        // The flow is made only when at least one chip will stand in it; an empty one would still
        // take the layout's spacing of 6.
        if (w.root || w.lemma || !w.relations.isEmpty()) {
            auto* chips = new BrowseFlow(6, 6, box);
            if (w.root) {
                const QString root = *w.root;
                // The root is copied for the action because the word list is gone by the time of a
                // tap. The opener is looked up at the tap, so it may be registered after the card
                // was built; while none is registered the tap does nothing.
                QPushButton* c = chip(
                    QCoreApplication::translate("AyahTrayCards", "الجذر: %1").arg(root), blue, chipSize,
                    [root] {
                        if (const auto& open = StudyPlaceOpeners::instance().root) open(root);
                    },
                    chips);
                c->setObjectName(QStringLiteral("tray-corpus-root"));
                chips->addChild(c);
            }
            if (w.lemma)
                chips->addChild(chip(QCoreApplication::translate("AyahTrayCards", "الأصل: %1").arg(*w.lemma),
                                     m_palette.muted, chipSize, {}, chips));
            for (const CorpusRelation& r : w.relations) {
                // The action stays empty for a relation without a chapter, and chip() then draws a
                // plain label. With a chapter the chip is tappable and opens it by its number,
                // again through an opener looked up at the tap.
                std::function<void()> open;
                if (r.chapterId) {
                    const int id = static_cast<int>(*r.chapterId);
                    open = [id] {
                        if (const auto& nahw = StudyPlaceOpeners::instance().nahw) nahw(id);
                    };
                }
                QPushButton* c = chip(r.relation, green, chipSize, open, chips);
                c->setObjectName(QStringLiteral("tray-corpus-relation"));
                chips->addChild(c);
            }
            b->addWidget(chips);
        }
        l->addWidget(box);
    }
    auto* footer = new QWidget(inner);
    footer->setObjectName(QStringLiteral("tray-corpus-footer"));
    auto* f = new QVBoxLayout(footer);
    f->setContentsMargins(0, 6, 0, 0);
    f->setSpacing(4);
    QLabel* note = trayLabel(
        QCoreApplication::translate("AyahTrayCards", "الكلمات برسم رواية حفص كما في المدونة، والأرقام بترقيم مصحفنا."),
        m_palette.muted, 10, QFont::Normal, footer);
    note->setAlignment(Qt::AlignCenter);
    f->addWidget(note);
    f->addWidget(new CorpusCredit(9.5, footer), 0, Qt::AlignHCenter);
    l->addWidget(footer);
    l->addStretch();
    return trayCardBody(inner, parent);
}

// ----- readings

void AyahActionCarouselOverlay::buildQiraatCard(QVBoxLayout* col, QWidget* card) {
    using L = TrayLoader;
    const FaGlyph icon = faSolid(0xF687);
    const QString title = QCoreApplication::translate("AyahTrayCards", "القراءات");
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto ashr =
        load(L::studyExtras).answer.data.toMap().value(QStringLiteral("qiraatAshr")).value<QList<QiraaAshrWord>>();
    const TrayLoadState& state = load(L::qiraat);
    const auto entries = state.answer.data.value<QList<QiraaEntry>>();
    const double scale = StudyTextScale::current().value();
    const QColor accent = QColor::fromRgba(kQiraatAccent);
    // This branch does not wait for the qiraat load: the list is complete in itself, so a load
    // still running or without data must not hide it.
    if (!ashr.isEmpty()) {
        col->addWidget(cardHeader(icon, title, QString(), false, card,
                                  countLabel(StudyNouns::word.count(trayQiraatWordCount(ashr, entries)), card),
                                  [self, icon, title, ashr] {
                                      if (self) self->openCardReader(icon, trayQiraatAshrSections(ashr), title);
                                  }));
        col->addWidget(qiraatAshrList(ashr, accent, scale, card), 1);
        return;
    }
    const bool has = !state.loading && !entries.isEmpty();
    // This count stays in plain digits with the noun unchanged.
    col->addWidget(cardHeader(
        icon, title, QString(), false, card,
        has ? countLabel(QCoreApplication::translate("AyahTrayCards", "%1 كلمة").arg(trayQiraatWordCount({}, entries)),
                         card)
            : nullptr,
        has ? std::function<void()>([self, icon, title, entries] {
            if (self) self->openCardReader(icon, trayQiraatGroupedSections(entries), title);
        })
            : std::function<void()>()));
    // The header is already in place, so each branch from here on adds just a body and returns.
    // Adding a second body would split the height between the two.
    if (state.loading) {
        col->addWidget(cardLoading(card), 1);
        return;
    }
    if (!has) {
        col->addWidget(cardEmpty(icon,
                                 state.missing
                                     ? browseFeatureNotInstalledText(BrowseFeature::qiraat)
                                     : QCoreApplication::translate("AyahTrayCards",
                                                                   "لا يذكر المصدر في هذه الآية خلافًا في فرش الحروف"),
                                 card),
                       1);
        return;
    }
    QVBoxLayout* l = nullptr;
    QWidget* inner = stack(nullptr, &l, 14);
    // The entries are regrouped by word and then by reading, so a reading shared by several
    // headings is written once, with all of them in the same box. Its badge gives their number in
    // plain digits.
    for (const QiraatWordGroup& g : groupQiraatReadings(entries)) {
        auto* block = new QWidget(inner);
        block->setObjectName(QStringLiteral("tray-qiraat-word"));
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(6);
        QLabel* word = trayStudyText(QStringLiteral("﴿ ") + g.word + QStringLiteral(" ﴾"),
                                     AppTextStyles::quranText(16, 400, 1.4).withColor(m_palette.text), 1.0, false);
        word->setAlignment(Qt::AlignCenter);
        b->addWidget(word);
        for (const QiraatReadingGroup& r : g.readings) {
            BrowseBox* box = accentBox(accent, 0.03, 0.15, block, 10);
            box->setObjectName(QStringLiteral("tray-qiraat-reading"));
            auto* x = new QVBoxLayout(box);
            x->setContentsMargins(10, 8, 10, 8);
            x->setSpacing(4);
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            QPushButton* badge = chip(QString::number(r.headings.size()), accent, 11, {}, box, 0.14);
            badge->setObjectName(QStringLiteral("tray-qiraat-badge"));
            row->addWidget(badge, 0, Qt::AlignTop);
            QLabel* text = trayLabel(r.text, m_palette.text, 14, QFont::DemiBold, box);
            row->addWidget(text, 1);
            x->addLayout(row);
            auto* heads = new BrowseFlow(8, 2, box);
            // An empty heading is passed over, since it would leave the marker standing alone.
            for (const QString& h : r.headings)
                if (!h.isEmpty())
                    heads->addChild(
                        trayLabel(QStringLiteral("◂ ") + h, m_palette.muted, 11.5, QFont::Normal, heads, false));
            x->addWidget(heads);
            b->addWidget(box);
        }
        l->addWidget(block);
    }
    l->addStretch();
    col->addWidget(trayCardBody(inner, card), 1);
}

// Returns null when the reading has no tier label, so the caller must check before adding it. Two
// things vary independently: the ink is muted for khilaf and the accent otherwise, and farsh alone
// gets the heavier weight (800 against 600) and the stronger border and fill (0.5 and 0.16 against
// 0.25 and 0.08).
QWidget* AyahActionCarouselOverlay::readingTierChip(const WordReading& reading, QColor accent, QWidget* parent) {
    const std::optional<QString> text = trayReadingTierLabel(reading);
    if (!text) return nullptr;
    const bool farsh = reading.tier == ReadingTier::farsh;
    const QColor ink = reading.tier == ReadingTier::khilaf ? m_palette.muted : accent;
    auto* c = new QLabel(*text, parent);
    c->setObjectName(QStringLiteral("tray-reading-tier"));
    c->setWordWrap(true);
    c->setAlignment(Qt::AlignCenter);
    c->setStyleSheet(QStringLiteral("QLabel{border:0.7px solid %1;border-radius:6px;padding:2px 8px;font-size:10.5px;"
                                    "font-weight:%2;background:%3;color:%4;}")
                         .arg(withOpacity(ink, farsh ? 0.5 : 0.25).name(QColor::HexArgb))
                         .arg(farsh ? 800 : 600)
                         .arg(withOpacity(ink, farsh ? 0.16 : 0.08).name(QColor::HexArgb), ink.name(QColor::HexArgb)));
    return c;
}

// Builds one entry per word: title, tier and Qalun's reading where they belong, the rows of
// readers, then the explanation. An entry of kind "two" covers the word together with the one
// after it, and that flag decides what is said in the title, in the Qalun lines and at the end.
// Layout spacing is 0 inside an entry, so the gaps are added by hand and a part left out leaves
// none.
QWidget* AyahActionCarouselOverlay::qiraatAshrList(const QList<QiraaAshrWord>& words, QColor accent, double scale,
                                                   QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* inner = stack(nullptr, &l, 14);
    const qreal headingSize = StudyTextScale::damped(scale) * 11.5;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QiraaAshrWord& w = words[i];
        const bool two = w.kind == QLatin1String("two");
        auto* entry = new QWidget(inner);
        entry->setObjectName(QStringLiteral("tray-qiraat-entry"));
        entry->setLayoutDirection(Qt::RightToLeft);
        auto* e = new QVBoxLayout(entry);
        e->setContentsMargins(0, 0, 0, 0);
        e->setSpacing(0);
        QString title = browseSpan(QStringLiteral("﴿ ") + w.text + QStringLiteral(" ﴾"),
                                   AppTextStyles::quranText(16, 400, 1.4).withColor(m_palette.text), scale);
        if (two)
            title += browseSpan(QStringLiteral("  ") + QCoreApplication::translate("AyahTrayCards", "مع ما بعدها"),
                                AppTextStyles::bookText(11, 1.4).withColor(m_palette.muted), 1.0);
        // The block's line height is the font size times the line factor of the span above, times
        // the scale: 16 * 1.4 is 22.4 at scale 1 and 33.6 at 1.5. If the title's style changes,
        // this product must change with it.
        QLabel* head = browseRichLabel(browseBlock(title, 16 * 1.4 * scale), true, false);
        head->setAlignment(Qt::AlignCenter);
        head->setObjectName(QStringLiteral("tray-qiraat-title"));
        e->addWidget(head);
        // The decision takes the whole list and the index, not the word alone. Where it says no,
        // the entry goes straight from its title to the rows.
        if (trayQiraatShowsReading(words, i)) {
            e->addSpacing(6);
            if (QWidget* tier = readingTierChip(w.reading, accent, entry)) e->addWidget(tier, 0, Qt::AlignHCenter);
            for (const QalunReading& q : w.reading.qalun) {
                // A reading may hold Qalun's way both for the word by itself and for the word
                // joined to the next. Only the one that fits the entry is shown: joined ones under
                // a "two" entry, the others under a single word. Without this test both would
                // stand under each title.
                if (q.joined != two) continue;
                QLabel* says = trayStudyText(QCoreApplication::translate("AyahTrayCards", "قالون: %1").arg(q.says()),
                                             AppTextStyles::bookText(13, 1.6).withColor(m_palette.text), scale);
                says->setAlignment(Qt::AlignCenter);
                says->setObjectName(QStringLiteral("tray-qiraat-qalun"));
                e->addWidget(says);
            }
        }
        e->addSpacing(8);
        for (const QiraaAshrRow& r : w.rows) {
            // Qalun's row is set off by the accent in fill and border, by a badge and by its own
            // object name. The other rows use faint tints of the text colour, with a slightly
            // stronger fill on a dark theme (0.04 against 0.02).
            const bool qalun = trayQiraatIsQalun(r);
            auto* box = new BrowseBox(qalun ? withOpacity(accent, 0.08)
                                            : withOpacity(m_palette.text, m_palette.dark ? 0.04 : 0.02),
                                      10, withOpacity(qalun ? accent : m_palette.text, qalun ? 0.45 : 0.15), entry);
            box->setObjectName(qalun ? QStringLiteral("tray-qiraat-row-qalun") : QStringLiteral("tray-qiraat-row"));
            box->setLayoutDirection(Qt::RightToLeft);
            auto* x = new QVBoxLayout(box);
            x->setContentsMargins(10, 8, 10, 8);
            x->setSpacing(3);
            auto* top = new QHBoxLayout;
            top->setSpacing(6);
            if (qalun) {
                auto* badge = new QLabel(QCoreApplication::translate("AyahTrayCards", "قراءة قالون"), box);
                badge->setObjectName(QStringLiteral("tray-qiraat-qalun-badge"));
                badge->setStyleSheet(
                    QStringLiteral("QLabel{border-radius:6px;padding:1px 6px;font-size:10px;font-weight:700;"
                                   "background:%1;color:%2;}")
                        .arg(withOpacity(accent, 0.16).name(QColor::HexArgb), accent.name(QColor::HexArgb)));
                top->addWidget(badge, 0, Qt::AlignTop);
            }
            top->addWidget(trayLabel(r.readers, accent, headingSize, QFont::Bold, box), 1);
            x->addLayout(top);
            x->addWidget(trayStudyText(
                r.text, AppTextStyles::bookText(13.5, 1.7).withColor(withOpacity(m_palette.text, 0.9)), scale));
            e->addWidget(box);
            e->addSpacing(6);
        }
        // The explanation stands under single words only, not under a "two" entry. The optional is
        // tested before its text is read, and an empty text is treated like none, so no blank line
        // is added.
        if (!two && w.reading.why && !w.reading.why->isEmpty()) {
            QLabel* why =
                trayStudyText(*w.reading.why, AppTextStyles::bookText(11.5, 1.6).withColor(m_palette.muted), 1.0);
            why->setObjectName(QStringLiteral("tray-qiraat-why"));
            e->addWidget(why);
        }
        l->addWidget(entry);
    }
    QLabel* footer = trayLabel(QCoreApplication::translate("AyahTrayCards", "المصدر: مركز تفسير للدراسات القرآنية"),
                               withOpacity(m_palette.muted, 0.6), 9.5, QFont::Normal, inner);
    footer->setAlignment(Qt::AlignCenter);
    footer->setObjectName(QStringLiteral("tray-card-footer"));
    l->addWidget(footer);
    l->addStretch();
    return trayCardBody(inner, parent);
}
