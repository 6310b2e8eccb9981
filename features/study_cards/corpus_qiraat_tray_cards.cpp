// The tray's cards of the corpus analysis of the ayah's words and of the
// ten readings.

#include "features/study_cards/language_tray_cards.h"

#include "core/services/study_text_scale.h"
#include "data/corpus/quran_corpus_repository.h"
#include "data/study_json/qiraat_repository.h"
#include "features/study_cards/study_nouns.h"
#include "features/study_cards/tray_card_texts.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/corpus_widgets.h"
#include "features/study_tools/open_study_place.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Draws the corpus card and the readings card from two loads of the tray's host. The "studyExtras"
// load is a map with the corpus words, a flag for a missing corpus and the words of the ten
// readings; the "qiraat" load is a plain list of entries. The corpus card uses the first load
// alone. The readings card prefers the ten readings' words and falls back to the entries when
// there are none, and its state, heading, full-screen reader and body all make that same choice,
// which must stay in step.
constexpr QRgb kCorpusBlue = 0xFF3F7FB0;
constexpr QRgb kRelationGreen = 0xFF4F8F5F;
constexpr QRgb kQiraatAccent = 0xFF6A5ACD;

const char* const kCorpusStudyExtrasLoad = "studyExtras";
const char* const kCorpusQiraatLoad = "qiraat";

// Before the load has answered, its data turns into an empty map, and the lists read from it below
// come out empty too.
QVariantMap extrasOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kCorpusStudyExtrasLoad)).data.toMap();
}

QList<CorpusWord> corpusOf(const TrayCardHost& host) {
    return extrasOf(host).value(QStringLiteral("corpusWords")).value<QList<CorpusWord>>();
}

// The preferred source of the readings card. It comes in the corpus card's load, so the readings
// card depends on both loads.
QList<QiraaAshrWord> ashrOf(const TrayCardHost& host) {
    return extrasOf(host).value(QStringLiteral("qiraatAshr")).value<QList<QiraaAshrWord>>();
}

// Here the load's data is the list itself, not a map, and a value of another type that does not
// convert gives an empty list.
QList<QiraaEntry> qiraatOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kCorpusQiraatLoad)).data.value<QList<QiraaEntry>>();
}

// Makes the small label that names a reading's tier, or returns null when the tier has no text, so
// the caller must check before adding it. The khilaf tier is drawn in the muted colour and the
// others in the accent; farsh stands out by a stronger border, fill and weight.
QWidget* readingTierChip(const WordReading& reading, QColor accent, QColor muted, QWidget* parent) {
    const std::optional<QString> text = trayReadingTierLabel(reading);
    if (!text) return nullptr;
    const bool farsh = reading.tier == ReadingTier::farsh;
    const QColor ink = reading.tier == ReadingTier::khilaf ? muted : accent;
    auto* c = new QLabel(*text, parent);
    c->setObjectName(QStringLiteral("tray-reading-tier"));
    c->setWordWrap(true);
    c->setAlignment(Qt::AlignCenter);
    // For farsh the border has 0.5 opacity, the fill 0.16 and the weight 800, against 0.25, 0.08
    // and 600 otherwise. The colours are written with their alpha, because a plain hex name would
    // lose the opacity.
    c->setStyleSheet(QStringLiteral("QLabel{border:0.7px solid %1;border-radius:6px;padding:2px 8px;font-size:10.5px;"
                                    "font-weight:%2;background:%3;color:%4;}")
                         .arg(withOpacity(ink, farsh ? 0.5 : 0.25).name(QColor::HexArgb))
                         .arg(farsh ? 800 : 600)
                         .arg(withOpacity(ink, farsh ? 0.16 : 0.08).name(QColor::HexArgb), ink.name(QColor::HexArgb)));
    return c;
}

}  // namespace

// ----- corpus

QString CorpusTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "تحليل الكلمات"); }

// Words in the load win over the missing flag. The flag is asked only when there are none, to tell
// a corpus that is not installed from an ayah without analysis.
TrayCardState CorpusTrayCard::state() const {
    if (host().loading(QString::fromLatin1(kCorpusStudyExtrasLoad))) return TrayCardState::loading;
    if (!corpusOf(host()).isEmpty()) return TrayCardState::body;
    return extrasOf(host()).value(QStringLiteral("corpusMissing")).toBool() ? TrayCardState::notInstalled
                                                                            : TrayCardState::none;
}

QString CorpusTrayCard::stateText() const {
    // Only these two sentences exist: every state other than notInstalled gets the second one.
    return state() == TrayCardState::notInstalled
               ? QCoreApplication::translate("AyahTrayCards", "تحليل الكلمات غير مثبّت على هذا الجهاز.")
               : QCoreApplication::translate("AyahTrayCards", "لا يوجد لهذه الآية");
}

TrayCardHeading CorpusTrayCard::heading(QWidget* card) {
    // The number counts corpus words, one for each box in the body, and is left out entirely while
    // the card has no body.
    const bool has = state() == TrayCardState::body;
    return {faSolid(0xF4D8),
            title(),
            QString(),
            false,
            has ? study_tray::countLabel(host(), StudyNouns::word.count(corpusOf(host()).size()), card) : nullptr,
            {}};
}

QWidget* CorpusTrayCard::body(QWidget* parent) {
    // Past this line the state is body, so the corpus list has at least one word.
    if (QWidget* face = study_tray::stateFace(host(), *this, faSolid(0xF4D8), parent)) return face;
    const TrayCardColours colours = host().colours();
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* inner = study_tray::stack(nullptr, &l, 8);
    const QColor blue = QColor::fromRgba(kCorpusBlue);
    const QColor green = QColor::fromRgba(kRelationGreen);
    // Chips grow with the damped scale while the word and its description take the full one.
    const qreal chipSize = StudyTextScale::damped(scale) * 11.5;
    for (const CorpusWord& w : corpusOf(host())) {
        auto* box =
            new BrowseBox(withOpacity(colours.text, colours.dark ? 0.04 : 0.02), 12, withOpacity(blue, 0.22), inner);
        box->setObjectName(QStringLiteral("tray-corpus-word"));
        box->setLayoutDirection(Qt::RightToLeft);
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(12, 8, 12, 10);
        b->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(
            study_tray::studyText(w.text, AppTextStyles::quranText(19, 400, 1.5).withColor(colours.text), scale), 0);
        // The description is built from the part of speech and the features, and may come out
        // empty. Then a stretch takes its place in the row, so that the word keeps to its side and
        // is not spread over the whole width.
        const QString description = trayCorpusDescription(w.partOfSpeech, w.features);
        if (!description.isEmpty())
            top->addWidget(
                study_tray::studyText(description, AppTextStyles::bookText(13, 1.6).withColor(colours.text), scale), 1);
        else
            top->addStretch(1);
        b->addLayout(top);
        // The segments are listed only for a word of two or more, since a single segment would
        // only repeat the word and description above. Two segments give one line of the form
        // "text: description · text: description".
        if (w.segments.size() >= 2) {
            QStringList parts;
            for (const CorpusSegment& s : w.segments)
                parts << s.text + QStringLiteral(": ") + trayCorpusDescription(s.partOfSpeech, s.features);
            QLabel* segments =
                host().label(parts.join(QStringLiteral(" · ")), colours.muted, 11.5 * scale, QFont::Normal, box);
            segments->setObjectName(QStringLiteral("tray-corpus-segments"));
            b->addWidget(segments);
        }
        // The flow is made only when it will hold a chip; an empty one would still take the
        // column's spacing of 6.
        if (w.root || w.lemma || !w.relations.isEmpty()) {
            auto* chips = new BrowseFlow(6, 6, box);
            if (w.root) {
                // The root is copied for the handler, which runs long after the loop's reference
                // has ended.
                const QString root = *w.root;
                QPushButton* c = study_tray::chip(
                    QCoreApplication::translate("AyahTrayCards", "الجذر: %1").arg(root), blue, chipSize,
                    [root] {
                        // The opener is looked up at the moment of the tap, so one that was set
                        // after the card was drawn still works, and a tap does nothing when none
                        // is set.
                        if (const auto& open = StudyPlaceOpeners::instance().root) open(root);
                    },
                    chips);
                c->setObjectName(QStringLiteral("tray-corpus-root"));
                chips->addChild(c);
            }
            // The lemma's chip gets an empty action: it only informs, and its muted colour sets it
            // apart from the root's.
            if (w.lemma)
                chips->addChild(
                    study_tray::chip(QCoreApplication::translate("AyahTrayCards", "الأصل: %1").arg(*w.lemma),
                                     colours.muted, chipSize, {}, chips));
            for (const CorpusRelation& r : w.relations) {
                // The action stays empty for a relation without a chapter, so its chip is shown
                // but leads nowhere. Otherwise the chapter's number is taken by value, since the
                // relation does not outlive the loop.
                std::function<void()> open;
                if (r.chapterId) {
                    const int id = static_cast<int>(*r.chapterId);
                    open = [id] {
                        if (const auto& nahw = StudyPlaceOpeners::instance().nahw) nahw(id);
                    };
                }
                QPushButton* c = study_tray::chip(r.relation, green, chipSize, open, chips);
                c->setObjectName(QStringLiteral("tray-corpus-relation"));
                chips->addChild(c);
            }
            b->addWidget(chips);
        }
        l->addWidget(box);
    }
    // The note on spelling and numbering and the corpus credit share one widget, so the column's
    // spacing does not part them and the 6 pixels above set them off together.
    auto* footer = new QWidget(inner);
    footer->setObjectName(QStringLiteral("tray-corpus-footer"));
    auto* f = new QVBoxLayout(footer);
    f->setContentsMargins(0, 6, 0, 0);
    f->setSpacing(4);
    QLabel* note = host().label(
        QCoreApplication::translate("AyahTrayCards", "الكلمات برسم رواية حفص كما في المدونة، والأرقام بترقيم مصحفنا."),
        colours.muted, 10, QFont::Normal, footer);
    note->setAlignment(Qt::AlignCenter);
    f->addWidget(note);
    f->addWidget(new CorpusCredit(9.5, footer), 0, Qt::AlignHCenter);
    l->addWidget(footer);
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}

// ----- readings

QString QiraatTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "القراءات"); }

// The ten readings' words are asked before the loading flag, so the card shows them at once even
// while the "qiraat" load still runs. Only without them do that load's progress, its entries and
// finally its missing flag decide, in that order.
TrayCardState QiraatTrayCard::state() const {
    if (!ashrOf(host()).isEmpty()) return TrayCardState::body;
    const TrayCardLoad load = host().load(QString::fromLatin1(kCorpusQiraatLoad));
    if (load.loading) return TrayCardState::loading;
    if (!qiraatOf(host()).isEmpty()) return TrayCardState::body;
    return load.missing ? TrayCardState::notInstalled : TrayCardState::none;
}

QString QiraatTrayCard::stateText() const {
    // The browse screens' own sentence is used for material that is not installed, so both places
    // say the same.
    return state() == TrayCardState::notInstalled
               ? browseFeatureNotInstalledText(BrowseFeature::qiraat)
               : QCoreApplication::translate("AyahTrayCards", "لا يذكر المصدر في هذه الآية خلافًا في فرش الحروف");
}

// Returns an empty function when there is nothing to read. The two sources are cut into sections
// by different functions, and the choice between them follows state().
std::function<void()> QiraatTrayCard::fullScreen() {
    const QList<QiraaAshrWord> ashr = ashrOf(host());
    if (!ashr.isEmpty()) {
        // The handler takes the host and copies of the list and the title, not the card, so it
        // does not depend on the card being alive. The sections are made from that copy only when
        // the reader is opened.
        TrayCardHost* tray = &host();
        const QString heading = title();
        return [tray, ashr, heading] {
            tray->openReader(faSolid(0xF687), trayQiraatAshrSections(ashr), heading, std::nullopt);
        };
    }
    if (state() != TrayCardState::body) return {};
    return study_tray::readerOf(host(), faSolid(0xF687), trayQiraatGroupedSections(qiraatOf(host())), title());
}

TrayCardHeading QiraatTrayCard::heading(QWidget* card) {
    const QList<QiraaAshrWord> ashr = ashrOf(host());
    const QList<QiraaEntry> entries = qiraatOf(host());
    // Stays null when the card has no body, which leaves the heading without a count.
    QWidget* count = nullptr;
    if (!ashr.isEmpty())
        count = study_tray::countLabel(host(), StudyNouns::word.count(trayQiraatWordCount(ashr, entries)), card);
    else if (state() == TrayCardState::body)
        // This count stays in plain digits with the noun unchanged.
        count = study_tray::countLabel(
            host(), QCoreApplication::translate("AyahTrayCards", "%1 كلمة").arg(trayQiraatWordCount({}, entries)),
            card);
    // The reader comes from fullScreen(), so the heading offers one only when that function finds
    // something to show.
    return {faSolid(0xF687), title(), QString(), false, count, fullScreen()};
}

QWidget* QiraatTrayCard::body(QWidget* parent) {
    const TrayCardColours colours = host().colours();
    const double scale = StudyTextScale::current().value();
    const QColor accent = QColor::fromRgba(kQiraatAccent);
    const QList<QiraaAshrWord> words = ashrOf(host());
    QVBoxLayout* l = nullptr;
    // This branch does not ask for a state face first: with these words present, state() is body
    // in any case.
    if (!words.isEmpty()) {
        QWidget* inner = study_tray::stack(nullptr, &l, 14);
        const qreal headingSize = StudyTextScale::damped(scale) * 11.5;
        // The loop runs by index because trayQiraatShowsReading needs the whole list and the
        // position, not just the word.
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QiraaAshrWord& w = words[i];
            // A "two" entry concerns the word together with the one after it. The flag adds the
            // words saying so to the title, picks the matching Qalun readings and keeps the reason
            // line away.
            const bool two = w.kind == QLatin1String("two");
            auto* entry = new QWidget(inner);
            entry->setObjectName(QStringLiteral("tray-qiraat-entry"));
            entry->setLayoutDirection(Qt::RightToLeft);
            auto* e = new QVBoxLayout(entry);
            e->setContentsMargins(0, 0, 0, 0);
            e->setSpacing(0);
            QString title = browseSpan(QStringLiteral("﴿ ") + w.text + QStringLiteral(" ﴾"),
                                       AppTextStyles::quranText(16, 400, 1.4).withColor(colours.text), scale);
            if (two)
                title += browseSpan(QStringLiteral("  ") + QCoreApplication::translate("AyahTrayCards", "مع ما بعدها"),
                                    AppTextStyles::bookText(11, 1.4).withColor(colours.muted), 1.0);
            // The block's line height follows the font: 16 times 1.4 gives 22.4 at scale 1, and 28
            // at scale 1.25. It must change together with the size and line factor used for the
            // title above.
            QLabel* head = browseRichLabel(browseBlock(title, 16 * 1.4 * scale), true, false);
            head->setAlignment(Qt::AlignCenter);
            head->setObjectName(QStringLiteral("tray-qiraat-title"));
            e->addWidget(head);
            // The tier and the Qalun lines appear only where this test allows; the rows of readers
            // below are drawn for each entry regardless.
            if (trayQiraatShowsReading(words, i)) {
                e->addSpacing(6);
                if (QWidget* tier = readingTierChip(w.reading, accent, colours.muted, entry))
                    e->addWidget(tier, 0, Qt::AlignHCenter);
                for (const QalunReading& q : w.reading.qalun) {
                    // Joined readings belong to "two" entries and the rest to single words, so a
                    // reading whose flag differs from the entry's is passed over here.
                    if (q.joined != two) continue;
                    QLabel* says =
                        study_tray::studyText(QCoreApplication::translate("AyahTrayCards", "قالون: %1").arg(q.says()),
                                              AppTextStyles::bookText(13, 1.6).withColor(colours.text), scale);
                    says->setAlignment(Qt::AlignCenter);
                    says->setObjectName(QStringLiteral("tray-qiraat-qalun"));
                    e->addWidget(says);
                }
            }
            e->addSpacing(8);
            // Each row names its readers and gives their reading. The Qalun row is marked three
            // ways: an accent fill at 0.08, an accent border at 0.45 instead of a text-coloured
            // one at 0.15, and a badge.
            for (const QiraaAshrRow& r : w.rows) {
                const bool qalun = trayQiraatIsQalun(r);
                auto* box = new BrowseBox(qalun ? withOpacity(accent, 0.08)
                                                : withOpacity(colours.text, colours.dark ? 0.04 : 0.02),
                                          10, withOpacity(qalun ? accent : colours.text, qalun ? 0.45 : 0.15), entry);
                // The two object names let the Qalun row be found apart from the others.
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
                // The readers take all the spare width, so a long list of names wraps beside the
                // badge without squeezing it.
                top->addWidget(host().label(r.readers, accent, headingSize, QFont::Bold, box), 1);
                x->addLayout(top);
                x->addWidget(study_tray::studyText(
                    r.text, AppTextStyles::bookText(13.5, 1.7).withColor(withOpacity(colours.text, 0.9)), scale));
                e->addWidget(box);
                e->addSpacing(6);
            }
            // The reason is optional and may also be empty, so both are tested before it is read.
            // It stays at scale 1.0, unlike the readings above it.
            if (!two && w.reading.why && !w.reading.why->isEmpty()) {
                QLabel* why = study_tray::studyText(*w.reading.why,
                                                    AppTextStyles::bookText(11.5, 1.6).withColor(colours.muted), 1.0);
                why->setObjectName(QStringLiteral("tray-qiraat-why"));
                e->addWidget(why);
            }
            l->addWidget(entry);
        }
        QLabel* footer =
            host().label(QCoreApplication::translate("AyahTrayCards", "المصدر: مركز تفسير للدراسات القرآنية"),
                         withOpacity(colours.muted, 0.6), 9.5, QFont::Normal, inner);
        footer->setAlignment(Qt::AlignCenter);
        footer->setObjectName(QStringLiteral("tray-card-footer"));
        l->addWidget(footer);
        l->addStretch();
        return study_tray::cardBody(host(), inner, parent);
    }
    // From here on the card has no ten readings' words, and state() depends on the "qiraat" load.
    // The face covers loading, missing and empty; past it there is at least one entry.
    if (QWidget* face = study_tray::stateFace(host(), *this, faSolid(0xF687), parent)) return face;
    QWidget* inner = study_tray::stack(nullptr, &l, 14);
    // The entries are grouped twice, by word and then by the reading's text, so readers who agree
    // share one box instead of repeating the text.
    for (const QiraatWordGroup& g : groupQiraatReadings(qiraatOf(host()))) {
        auto* block = new QWidget(inner);
        block->setObjectName(QStringLiteral("tray-qiraat-word"));
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(6);
        QLabel* word =
            study_tray::studyText(QStringLiteral("﴿ ") + g.word + QStringLiteral(" ﴾"),
                                  AppTextStyles::quranText(16, 400, 1.4).withColor(colours.text), 1.0, false);
        word->setAlignment(Qt::AlignCenter);
        b->addWidget(word);
        for (const QiraatReadingGroup& r : g.readings) {
            BrowseBox* box = study_tray::accentBox(accent, 0.03, 0.15, block, 10);
            box->setObjectName(QStringLiteral("tray-qiraat-reading"));
            auto* x = new QVBoxLayout(box);
            x->setContentsMargins(10, 8, 10, 8);
            x->setSpacing(4);
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            // The badge shows how many headings share this reading, so three of them give "3". It
            // is a chip with no action.
            QPushButton* badge = study_tray::chip(QString::number(r.headings.size()), accent, 11, {}, box, 0.14);
            badge->setObjectName(QStringLiteral("tray-qiraat-badge"));
            row->addWidget(badge, 0, Qt::AlignTop);
            QLabel* text = host().label(r.text, colours.text, 14, QFont::DemiBold, box);
            row->addWidget(text, 1);
            x->addLayout(row);
            // The headings flow side by side and wrap as the width asks. An empty one is skipped,
            // since it would leave only the marker.
            auto* heads = new BrowseFlow(8, 2, box);
            for (const QString& h : r.headings)
                if (!h.isEmpty())
                    heads->addChild(
                        host().label(QStringLiteral("◂ ") + h, colours.muted, 11.5, QFont::Normal, heads, false));
            x->addWidget(heads);
            b->addWidget(box);
        }
        l->addWidget(block);
    }
    // Keeps the word blocks together at the top when the card is taller than they are.
    l->addStretch();
    return study_tray::cardBody(host(), inner, parent);
}
