// The tray's cards of the occasions of revelation and of the reflections,
// and the offer of the study room's cards to the tray.

#include "features/study_cards/study_tray_cards.h"

#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/study_extras_repository.h"
#include "data/study/study_text.h"
#include "data/study_json/json_ayah_stores.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/study_cards/study_nouns.h"
#include "features/study_cards/study_tray_kit.h"
#include "features/study_cards/tray_study_texts.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>

namespace {

// Names of the host's loads that these cards read. The state, heading, body and full-screen reader
// of a card go through the same names, so they draw on the same data.
const char* const kStudyAsbabLoad = "asbab";
const char* const kStudyWaqafatLoad = "waqafat";
const char* const kStudyStudyExtrasLoad = "studyExtras";

// Each step falls back to an empty value when the data is not a map, or the key or type does not
// match, so callers see an empty list rather than an error.
QList<AsbabBookEntry> asbabBooks(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kStudyStudyExtrasLoad))
        .data.toMap()
        .value(QStringLiteral("asbabBooks"))
        .value<QList<AsbabBookEntry>>();
}

QList<WaqfaNote> waqafatOf(const TrayCardHost& host) {
    return host.load(QString::fromLatin1(kStudyWaqafatLoad)).data.value<QList<WaqfaNote>>();
}

// A source that is set but empty counts as none, and the book's name takes its place. The result
// may still be empty, so callers test it before writing a source line.
QString sourceOf(const WaqfaNote& n) {
    return n.source && !n.source->isEmpty() ? *n.source : (n.bookName ? *n.bookName : QString());
}

}  // namespace

// ----- occasions of revelation

QString AsbabTrayCard::kind() const { return QString::fromLatin1(kKind); }

QString AsbabTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "أسباب النزول"); }

// Collects the sections at the time of the call, the collection's text first and then one section
// per book entry, and hands them to the reader. What loads later is not in them until this is
// called again, as heading() does.
std::function<void()> AsbabTrayCard::fullScreen() {
    QList<TrayCardSection> sections;
    QString text = host().load(QString::fromLatin1(kStudyAsbabLoad)).data.toString().trimmed();
    if (!text.isEmpty()) {
        // The stored text can hold a backslash followed by "n" in place of a line break. Turning
        // these into real breaks can leave blank lines at either end, hence the second trim below.
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        TrayCardSection section;
        section.body = text.trimmed();
        // The repository may not be registered, and may have no source; in both cases the section
        // simply goes without one.
        if (AsbabAlNuzoolRepository* repo = Registry::instance().tryFind<AsbabAlNuzoolRepository>();
            repo && repo->source())
            section.source = *repo->source();
        sections.append(section);
    }
    for (const AsbabBookEntry& e : asbabBooks(host())) {
        TrayCardSection section;
        section.body = e.text;
        section.heading = trayAsbabBookLabel(e);
        sections.append(section);
    }
    return study_tray::readerOf(host(), faSolid(0xF5DA), sections, title());
}

// Only the collection's load is passed on as the load. The book entries come from another load and
// merely help decide whether there is something to show, so an ayah with book entries but no
// collection text still has content.
TrayCardState AsbabTrayCard::state() const {
    const TrayCardLoad load = host().load(QString::fromLatin1(kStudyAsbabLoad));
    // Without the collection nothing can be said about the ayah itself.
    return study_tray::stateOf(load, !load.data.toString().trimmed().isEmpty() || !asbabBooks(host()).isEmpty());
}

// QT_TRANSLATE_NOOP marks the sentence for the translation files without translating it, so
// sentenceOf() receives the source text.
QString AsbabTrayCard::stateText() const {
    return study_tray::sentenceOf(state(), BrowseFeature::asbab,
                                  QT_TRANSLATE_NOOP("AyahTrayCards", "لا يوجد سبب نزول محدد لهذه الآية"));
}

// The copy button is given the collection's text alone; the book entries are not part of it.
TrayCardHeading AsbabTrayCard::heading(QWidget* card) {
    QWidget* copy = host().copyButton(host().load(QString::fromLatin1(kStudyAsbabLoad)).data.toString(),
                                      QCoreApplication::translate("AyahTrayCards", "تم نسخ سبب النزول"), card);
    return {faSolid(0xF5DA), title(), QString(), true, copy, fullScreen()};
}

QWidget* AsbabTrayCard::body(QWidget* parent) {
    const TrayCardColours colours = host().colours();
    QVBoxLayout* l = nullptr;
    QWidget* inner = trayCardColumn(parent, &l, 0);
    // Read once so that both tests below see the same state. Loading has to be tested first, since
    // the second test takes in every state other than `body`.
    const TrayCardState now = state();
    if (now == TrayCardState::loading) {
        l->addWidget(host().loadingFace(inner), 1);
        return host().bodyBox(inner, parent);
    }
    if (now != TrayCardState::body) {
        l->addWidget(study_tray::emptyFace(host(), faSolid(0xF5DA), stateText(), inner), 1);
        return host().bodyBox(inner, parent);
    }
    // This can be empty even here, because book entries alone are enough for the `body` state. The
    // label and its source line are then both left out.
    const QString text = host().load(QString::fromLatin1(kStudyAsbabLoad)).data.toString().trimmed();
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* t = nullptr;
    QWidget* body = trayCardColumn(nullptr, &t, 0);
    if (!text.isEmpty()) {
        QString clean = text;
        clean.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // The line height is worked out from the same size, factor and scale as the text: 16 *
        // 1.85 is 29.6 at scale 1 and 44.4 at 1.5. A change to the font size has to be made in
        // both places.
        QLabel* label = browseRichLabel(
            browseBlock(browseSpan(clean.trimmed(), AppTextStyles::bookText(16, 1.85).withColor(colours.text), scale),
                        16 * 1.85 * scale),
            true, true);
        label->setObjectName(QStringLiteral("tray-asbab-text"));
        t->addWidget(label);
        AsbabAlNuzoolRepository* repo = Registry::instance().tryFind<AsbabAlNuzoolRepository>();
        if (repo && repo->source()) {
            t->addSpacing(12);
            QLabel* source =
                host().label(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(*repo->source()),
                             colours.muted, 11.5, QFont::Normal, body);
            source->setObjectName(QStringLiteral("tray-asbab-source"));
            t->addWidget(source);
        }
    }
    for (const AsbabBookEntry& e : asbabBooks(host())) {
        t->addSpacing(14);
        QLabel* caption = host().label(trayAsbabBookLabel(e), QColor(study_tray::kGold), 12, QFont::ExtraBold, body);
        caption->setObjectName(QStringLiteral("tray-asbab-book"));
        t->addWidget(caption);
        t->addSpacing(4);
        t->addWidget(
            browseRichLabel(browseRuns(StudyTextUtils::buildWaqafatRichText(e.text, colours.text), scale), true, true));
    }
    // The stretch takes up the spare height, so short texts stay at the top instead of being
    // spread out.
    t->addStretch();
    l->addWidget(study_tray::cardBody(host(), body, inner), 1);
    return host().bodyBox(inner, parent);
}

// ----- reflections

QString WaqafatTrayCard::kind() const { return QString::fromLatin1(kKind); }

QString WaqafatTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "وقفات"); }

// Builds one section per note, in the order of the list, with the source set only when there is
// one.
std::function<void()> WaqafatTrayCard::fullScreen() {
    // A note that opens with its own number and title ("3 - …") reads
    // without that line full screen, where the reader numbers nothing.
    static const QRegularExpression numberedTitle(
        QStringLiteral("\\A[ \\t\\r\\n\\f\\v]*[\\x{0660}-\\x{0669}0-9]+ *[-\\x{2013}\\x{2014}] *[^\\n]+\\n?"));
    QList<TrayCardSection> sections;
    for (const WaqfaNote& n : waqafatOf(host())) {
        TrayCardSection section;
        // The cleaning comes first, so the pattern is matched against the cleaned text and not the
        // stored one.
        section.body = cleanStudyText(n.text).remove(numberedTitle).trimmed();
        if (const QString source = sourceOf(n); !source.isEmpty()) section.source = source;
        sections.append(section);
    }
    return study_tray::readerOf(host(), faRegular(0xF0EB), sections, title());
}

// One load supplies both the state and the notes, so the two cannot be about different data.
TrayCardState WaqafatTrayCard::state() const {
    return study_tray::stateOf(host().load(QString::fromLatin1(kStudyWaqafatLoad)), !waqafatOf(host()).isEmpty());
}

QString WaqafatTrayCard::stateText() const {
    return study_tray::sentenceOf(state(), BrowseFeature::waqafat,
                                  QT_TRANSLATE_NOOP("AyahTrayCards", "لا تتوفر وقفات لهذه الآية في قاعدة البيانات"));
}

// Takes one flag per note, from which the label counts both kinds: five notes with two talks among
// them read as three reflections and two segments.
TrayCardHeading WaqafatTrayCard::heading(QWidget* card) {
    QList<bool> talks;
    for (const WaqfaNote& n : waqafatOf(host())) talks << n.isTalk();
    return {faRegular(0xF0EB),
            title(),
            QString(),
            false,
            study_tray::countLabel(host(), StudyNouns::countWithTalks(StudyNouns::reflection, talks), card),
            fullScreen()};
}

QWidget* WaqafatTrayCard::body(QWidget* parent) {
    // A face returned here stands in for the whole body, so the code below runs only when there is
    // none to show.
    if (QWidget* face = study_tray::stateFace(host(), *this, faRegular(0xF0EB), parent)) return face;
    const TrayCardColours colours = host().colours();
    const QList<WaqfaNote> notes = waqafatOf(host());
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* body = trayCardColumn(nullptr, &l, 10);
    l->setContentsMargins(0, 6, 0, 8);
    bool lastTalk = false;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const WaqfaNote& n = notes[i];
        const bool talk = n.isTalk();
        // The label goes before a talk that follows a written note. Written, written, talk, talk
        // gets one label, before the third; a list that opens with talks gets none there, and a
        // mixed order gets one at each change to talks.
        if (i > 0 && talk && !lastTalk) l->addWidget(study_tray::talksLabel(host(), body));
        lastTalk = talk;
        // The fill is the text colour at a very low opacity, so it darkens a light card and
        // lightens a dark one; the dark theme gets twice as much, 0.04 against 0.02.
        auto* panel = new BrowseBox(withOpacity(colours.text, colours.dark ? 0.04 : 0.02), 12,
                                    withOpacity(QColor(study_tray::kGold), 0.25), body);
        panel->setObjectName(QStringLiteral("tray-waqfa"));
        auto* p = new QVBoxLayout(panel);
        p->setContentsMargins(12, 10, 12, 10);
        p->setSpacing(5);
        // Tags are stripped before the rich text is built, so markup stored in a note does not
        // reach the runs.
        p->addWidget(browseRichLabel(browseRuns(StudyTextUtils::buildWaqafatRichText(StudyTextUtils::stripHtml(n.text),
                                                                                     withOpacity(colours.text, 0.88)),
                                                scale),
                                     true, true));
        // Without this test a note with no usable media would get an empty widget and an extra 5
        // px gap above its source.
        if (NoteMedia::shows(n.media))
            p->addWidget(new NoteMedia(n.media, QColor(0xD4, 0xA8, 0x43), colours.muted, panel));
        if (const QString source = sourceOf(n); !source.isEmpty())
            p->addWidget(host().label(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(source),
                                      withOpacity(colours.muted, 0.6), 11, QFont::Normal, panel));
        l->addWidget(panel);
    }
    l->addStretch();
    return study_tray::cardBody(host(), body, parent);
}

// ----- the offer

void offerStudyContentTrayCards(TrayCardCatalog& catalog) {
    // Only the factories are registered here; a card is made when the catalog calls its lambda
    // with a host. Each name is the class's own kKind, which kind() also returns for the two cards
    // above, so a card is found under the name it reports.
    catalog.offer(QString::fromLatin1(SimilarAyahsTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<SimilarAyahsTrayCard>(host); });
    catalog.offer(QString::fromLatin1(AsbabTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<AsbabTrayCard>(host); });
    catalog.offer(QString::fromLatin1(WaqafatTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<WaqafatTrayCard>(host); });
    catalog.offer(QString::fromLatin1(TopicsTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<TopicsTrayCard>(host); });
}
