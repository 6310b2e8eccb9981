// The tray's similar-phrases card: the tanzil groups, the phrases the ayah
// shares with others, and the notes on telling them apart.

#include "features/study_cards/study_tray_cards.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "features/study_cards/study_tray_kit.h"
#include "features/study_cards/tanzil_group_view.h"
#include "features/study_cards/tray_study_texts.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>

namespace {

// The same two names serve both load() and loading(): contentOf() reads the data under them and
// state() asks whether they are still on their way, so the two methods must agree on them.
const char* const kSimilarMutashabihatLoad = "mutashabihat";
const char* const kSimilarStudyExtrasLoad = "studyExtras";

// What the card can show at one moment. Each method that needs it gathers it afresh through
// contentOf(), so nothing here outlives a call; the shared groups are held by pointer, not copied.
struct SimilarContent {
    QList<SimilarAyahEntry> entries;
    QList<std::shared_ptr<const TanzilGroup>> groups;
    QList<StudyNote> notes;
};

// Unpacks both loads from their QVariant maps. A missing key, or a value of another type, converts
// to an empty list, so a load without data looks just like one that found nothing; state()
// therefore has to ask loading() as well.
SimilarContent contentOf(TrayCardHost& host) {
    const QVariantMap m = host.load(QString::fromLatin1(kSimilarMutashabihatLoad)).data.toMap();
    SimilarContent c;
    c.entries = m.value(QStringLiteral("entries")).value<QList<SimilarAyahEntry>>();
    c.groups = m.value(QStringLiteral("groups")).value<QList<std::shared_ptr<const TanzilGroup>>>();
    c.notes = host.load(QString::fromLatin1(kSimilarStudyExtrasLoad))
                  .data.toMap()
                  .value(QStringLiteral("mutashabihatNotes"))
                  .value<QList<StudyNote>>();
    return c;
}

}  // namespace

QString SimilarAyahsTrayCard::kind() const { return QString::fromLatin1(kKind); }

QString SimilarAyahsTrayCard::title() const {
    const SimilarContent c = contentOf(host());
    // Notes are not counted: 2 groups and 3 entries give a total of 5, while a card that has only
    // notes keeps the plain title without a number.
    const int total = static_cast<int>(c.groups.size() + c.entries.size());
    return total == 0 ? QCoreApplication::translate("AyahTrayCards", "المتشابهات")
                      : QCoreApplication::translate("AyahTrayCards", "المتشابهات (%1)")
                            .arg(formatNumerals(QString::number(total)));
}

std::function<void()> SimilarAyahsTrayCard::fullScreen() {
    // The sections follow the order of the lists, similar ayahs first and notes after them. The
    // tanzil groups are not among them.
    const SimilarContent c = contentOf(host());
    QList<TrayCardSection> sections;
    for (const SimilarAyahEntry& e : c.entries) {
        TrayCardSection section;
        section.body = e.text;
        section.heading = e.surahName + QStringLiteral(" · ") + formatNumerals(QString::number(e.ayah));
        sections.append(section);
    }
    for (const StudyNote& n : c.notes) {
        TrayCardSection section;
        section.body = n.text;
        section.heading = QCoreApplication::translate("AyahTrayCards", "ضبط المواضع");
        section.source = QCoreApplication::translate("AyahTrayCards", "الموسوعة القرآنية");
        sections.append(section);
    }
    return study_tray::readerOf(host(), faSolid(0xF07E), sections,
                                QCoreApplication::translate("AyahTrayCards", "المتشابهات"));
}

TrayCardState SimilarAyahsTrayCard::state() const {
    // The first load holds the card back for as long as it runs, since both entries and groups
    // come from it. The notes' load does so only while there are no entries: with entries at hand
    // the body shows at once, without its notes section, but with groups alone the card still
    // reads as loading. The empty state needs all three lists to be empty.
    const SimilarContent c = contentOf(host());
    if (host().loading(QString::fromLatin1(kSimilarMutashabihatLoad)) ||
        (c.entries.isEmpty() && host().loading(QString::fromLatin1(kSimilarStudyExtrasLoad))))
        return TrayCardState::loading;
    return c.entries.isEmpty() && c.groups.isEmpty() && c.notes.isEmpty() ? TrayCardState::none : TrayCardState::body;
}

QString SimilarAyahsTrayCard::stateText() const {
    return QCoreApplication::translate("AyahTrayCards", "لا توجد آيات متشابهة مسجّلة لهذه الآية.");
}

TrayCardHeading SimilarAyahsTrayCard::heading(QWidget* card) {
    const SimilarContent c = contentOf(host());
    // The copied text is made from the similar ayahs and the tray's own ayah only; when there is
    // none to make, the button gets an empty string.
    QWidget* copy = host().copyButton(trayMutashabihatCopyText(c.entries, host().ayahText()).value_or(QString()),
                                      QCoreApplication::translate("AyahTrayCards", "تم نسخ المتشابهات"), card);
    // fullScreen() is called here rather than passed on, so the reader's sections are gathered
    // while the heading is built and stay as they were at that moment.
    return {faSolid(0xF07E), title(), QString(), false, copy, fullScreen()};
}

QWidget* SimilarAyahsTrayCard::body(QWidget* parent) {
    const TrayCardColours colours = host().colours();
    // The state is read once, and the two faces without content return before any column is made.
    const TrayCardState now = state();
    if (now == TrayCardState::loading) return host().loadingFace(parent);
    if (now == TrayCardState::none) {
        QLabel* none = host().label(stateText(), colours.muted, 13, QFont::Normal, parent);
        none->setObjectName(QStringLiteral("tray-card-empty-text"));
        none->setContentsMargins(16, 16, 16, 16);
        none->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return none;
    }
    const SimilarContent c = contentOf(host());
    const QString ayahText = host().ayahText();
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    // trayCardColumn() sets l to the column's layout. The column starts without a parent and is
    // handed to cardBody() together with the real one in the last line.
    QWidget* body = trayCardColumn(nullptr, &l, 8);
    l->setContentsMargins(0, 6, 0, 8);
    // Taps arrive long after this method has returned, so the tap handlers copy this pointer
    // instead of referring to a local. The host must outlive the widgets built here.
    TrayCardHost* tray = &host();
    const auto openAyah = [tray](int surah, int ayah) { tray->openAyah(surah, ayah); };
    // This helper and sourceLine capture by reference, which holds only because both are called
    // before body() returns. Don't hand them to a widget.
    const auto small = [&](const QString& heading) {
        QLabel* h = tray->label(heading, colours.muted, 10.5, QFont::Bold, body);
        l->addWidget(h);
    };
    const auto sourceLine = [&](const QString& text) {
        QLabel* s = tray->label(text, colours.muted, 9, QFont::Normal, body);
        s->setAlignment(Qt::AlignCenter);
        l->addWidget(s);
    };
    if (!c.groups.isEmpty()) {
        small(QCoreApplication::translate("AyahTrayCards", "التنزيلات"));
        const QColor accentBase = colours.dark ? QColor(0x7F, 0xC8, 0xB8) : QColor(0x1F, 0x6F, 0x62);
        for (const auto& g : c.groups) {
            // The view gets the tray's own surah and ayah along with the group, so that it can
            // tell which of the places is the one being read.
            auto* view = new TanzilGroupView(g, {host().surah(), host().ayah()}, colours.text, colours.muted,
                                             accentBase, scale, openAyah, body);
            view->setObjectName(QStringLiteral("tray-tanzil-group"));
            l->addWidget(view);
        }
        sourceLine(
            QCoreApplication::translate("AyahTrayCards", "المصدر: التنزيلات المتوارثة عن مشايخ ليبيا في تحفيظ القرآن"));
        l->addSpacing(14);
    }
    if (!c.entries.isEmpty()) {
        small(QCoreApplication::translate("AyahTrayCards", "جُمَل قد تتشابه على الحافظ"));
        const QColor gold(study_tray::kGold);
        for (const SimilarAyahGroup& g : groupSimilarAyahs(c.entries, ayahText)) {
            // A group's phrase is the similar ayah's whole text when it shares
            // no run of two words with this ayah; such an ayah has nothing to
            // mark, else the whole of it would read as shared.
            const PhraseHighlight inThisAyah = highlightPhrase(ayahText, g.phrase);
            // A space inside the match stands for at least two words: a match of one word leaves
            // shared false, one of two words makes it true. The value counts for the whole group,
            // so either all its ayahs may be marked or none.
            const bool shared = !inThisAyah.match.isEmpty() && inThisAyah.match.contains(QLatin1Char(' '));
            auto* box = new BrowseBox(withOpacity(gold, colours.dark ? 0.10 : 0.08), 12, withOpacity(gold, 0.22), body);
            box->setObjectName(QStringLiteral("tray-phrase-box"));
            auto* inner = new QVBoxLayout(box);
            inner->setContentsMargins(12, 10, 12, 10);
            inner->setSpacing(6);
            QLabel* phrase = browseRichLabel(
                browseBlock(browseSpan(g.phrase, AppTextStyles::quranText(15, 400, 1.85).withColor(gold), scale),
                            15 * 1.85 * scale),
                true, true);
            phrase->setObjectName(QStringLiteral("tray-phrase"));
            inner->addWidget(phrase);
            for (const SimilarAyahEntry& e : g.entries) {
                // The surah and ayah are copied into the handler, because e refers to a list that
                // is gone once the loop ends.
                auto* tile = new StudyTapBox([tray, s = e.surah, a = e.ayah] { tray->openAyah(s, a); }, box);
                tile->setObjectName(QStringLiteral("tray-similar-ayah"));
                tile->setProperty("surah", e.surah);
                tile->setProperty("ayah", e.ayah);
                auto* lines = new QVBoxLayout(tile);
                lines->setContentsMargins(0, 4, 0, 4);
                lines->setSpacing(4);
                // The size is scaled here already, through the damped factor, so browseSpan() is
                // given 1.0 below; passing scale there too would enlarge this line twice.
                AppTextStyle where = browseBodyStyle(gold);
                where.size = StudyTextScale::damped(scale) * 11.5;
                where.weight = 800;
                lines->addWidget(browseRichLabel(
                    browseSpan(e.surahName + QStringLiteral(" · ") + formatNumerals(QString::number(e.ayah)), where,
                               1.0),
                    true, false));
                // Without a shared phrase the whole text goes into the first part and the other
                // two stay empty.
                const PhraseHighlight h = shared ? highlightPhrase(e.text, g.phrase) : PhraseHighlight{e.text, {}, {}};
                const AppTextStyle text =
                    AppTextStyles::quranText(13, 400, 1.75).withColor(withOpacity(colours.text, 0.88));
                QString html = browseSpan(h.before, text, scale);
                // With an empty match only h.before reaches the label, so the text after the
                // phrase is added together with the match and never alone.
                if (!h.match.isEmpty())
                    html +=
                        browseSpan(h.match, text.withColor(QColor(0xCC2222)), scale) + browseSpan(h.after, text, scale);
                // The line height repeats the size and factor of the text style above, 13 and
                // 1.75, which is 22.75 pixels at scale 1. Change them together, as with 15 and
                // 1.85 for the phrase.
                QLabel* ayahLine = browseRichLabel(browseBlock(html, 13 * 1.75 * scale), true, false);
                ayahLine->setObjectName(QStringLiteral("tray-similar-text"));
                lines->addWidget(ayahLine);
                inner->addWidget(tile);
            }
            l->addWidget(box);
        }
        sourceLine(
            QCoreApplication::translate("AyahTrayCards", "المصدر: قائمة المتشابهات المنشورة للحفّاظ، وليست حصرًا"));
    }
    if (!c.notes.isEmpty()) {
        // The groups section already ends with a gap of 14, so this one is needed only when the
        // entries stand directly above. Groups followed by notes get a single gap either way.
        if (!c.entries.isEmpty()) l->addSpacing(14);
        small(QCoreApplication::translate("AyahTrayCards", "ضبط المواضع"));
        for (const StudyNote& n : c.notes)
            l->addWidget(new StudyNoteCard(StudyNoteItem::of(n),
                                           study_tray::noteContext(host(), QColor(study_tray::kGold)), body));
        sourceLine(QCoreApplication::translate("AyahTrayCards", "المصدر: الموسوعة القرآنية، متشابهات القرآن"));
    }
    // The stretch takes up spare height, so that the rows stay together at the top.
    l->addStretch();
    return study_tray::cardBody(host(), body, parent);
}
