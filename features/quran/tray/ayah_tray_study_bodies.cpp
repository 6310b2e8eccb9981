// The bodies of the tray's cards of the similar phrases, the occasions of
// revelation, the reflections and the topics, with the topics' own pick.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_card_texts.h"
#include "ui/theme/color_contrast.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/fa_icon.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/study_content_repository.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/quran/tray/ayah_tray_study_internal.h"
#include "features/quran/tray/tray_study_texts.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_cards/study_note_card.h"
#include "features/study_cards/tanzil_group_view.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// A box whose tap anywhere runs an action.
class TrayTapBox : public QWidget {
public:
    // The action is taken by value and moved in. An empty function is allowed, since the release
    // handler tests it before calling.
    TrayTapBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this box the mouse grabber, so the matching release comes here.
    // QWidget's default handler ignores the press, which would pass it on to the parent and leave
    // the tap unheard.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    // The tap counts on release, with the left button and the pointer still inside the box, so
    // dragging off before letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

// ----- similar phrases

QWidget* AyahActionCarouselOverlay::tanzilBody(QWidget* parent) {
    // The card draws on two loads: the similar ayahs and the groups come from this one, the notes
    // from the study extras. QVariant gives an empty list for a missing key or another type, so an
    // answer that has not arrived reads as three empty lists.
    const TrayLoadState& state = load(TrayLoader::mutashabihat);
    const QVariantMap m = state.answer.data.toMap();
    const auto entries = m.value(QStringLiteral("entries")).value<QList<SimilarAyahEntry>>();
    const auto groups = m.value(QStringLiteral("groups")).value<QList<std::shared_ptr<const TanzilGroup>>>();
    const QVariantMap x = load(TrayLoader::studyExtras).answer.data.toMap();
    const auto notes = x.value(QStringLiteral("mutashabihatNotes")).value<QList<StudyNote>>();
    const bool extrasLoading = load(TrayLoader::studyExtras).loading;
    // Similar ayahs are enough to show the card while the extras still load. Without them the card
    // waits for the extras too, even if groups are there, so the empty text below is not shown
    // before the notes are known.
    if (state.loading || (entries.isEmpty() && extrasLoading)) return cardLoading(parent);
    if (entries.isEmpty() && groups.isEmpty() && notes.isEmpty()) {
        QLabel* none = trayLabel(QCoreApplication::translate("AyahTrayCards", "لا توجد آيات متشابهة مسجّلة لهذه الآية."),
                                 m_palette.muted, 13, QFont::Normal, parent);
        none->setObjectName(QStringLiteral("tray-card-empty-text"));
        none->setContentsMargins(16, 16, 16, 16);
        none->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return none;
    }
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    // The column hands its layout back through l, so l is usable only after this call. The body
    // starts without a parent and is handed to scrollOf at the end; both early returns come before
    // it is made, so neither leaves an unowned widget behind.
    QWidget* body = tray_study::column(nullptr, &l, 8);
    l->setContentsMargins(0, 6, 0, 8);
    // The guarded pointer turns null when the overlay is destroyed, so a tap that arrives later
    // does nothing.
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto openAyah = [self](int surah, int ayah) {
        if (self) self->openAyah(surah, ayah);
    };
    // This helper and sourceLine capture l and body by reference, which holds because they are
    // called only while this method runs. The openAyah lambda goes into the group views and
    // therefore captures its pointer by value.
    const auto small = [&](const QString& heading) {
        QLabel* h = trayLabel(heading, m_palette.muted, 10.5, QFont::Bold, body);
        l->addWidget(h);
    };
    const auto sourceLine = [&](const QString& text) {
        QLabel* s = trayLabel(text, m_palette.muted, 9, QFont::Normal, body);
        s->setAlignment(Qt::AlignCenter);
        l->addWidget(s);
    };
    if (!groups.isEmpty()) {
        small(QCoreApplication::translate("AyahTrayCards", "التنزيلات"));
        const QColor accentBase = m_palette.dark ? QColor(0x7F, 0xC8, 0xB8) : QColor(0x1F, 0x6F, 0x62);
        for (const auto& g : groups) {
            auto* view = new TanzilGroupView(g, {m_config.surah, m_config.ayah}, m_palette.text, m_palette.muted,
                                             accentBase, scale, openAyah, body);
            view->setObjectName(QStringLiteral("tray-tanzil-group"));
            l->addWidget(view);
        }
        sourceLine(
            QCoreApplication::translate("AyahTrayCards", "المصدر: التنزيلات المتوارثة عن مشايخ ليبيا في تحفيظ القرآن"));
        l->addSpacing(14);
    }
    if (!entries.isEmpty()) {
        small(QCoreApplication::translate("AyahTrayCards", "جُمَل قد تتشابه على الحافظ"));
        const QColor gold(tray_study::kGold);
        for (const SimilarAyahGroup& g : groupSimilarAyahs(entries, m_config.ayahText)) {
            // A group's phrase is the similar ayah's whole text when it shares
            // no run of two words with this ayah; such an ayah has nothing to
            // mark, else the whole of it would read as shared.
            const PhraseHighlight inThisAyah = highlightPhrase(m_config.ayahText, g.phrase);
            // A plain space inside the match stands for a run of at least two words: a match of "a
            // b" sets shared, while "a" alone or no match leaves it false.
            const bool shared = !inThisAyah.match.isEmpty() && inThisAyah.match.contains(QLatin1Char(' '));
            auto* box =
                new BrowseBox(withOpacity(gold, m_palette.dark ? 0.10 : 0.08), 12, withOpacity(gold, 0.22), body);
            box->setObjectName(QStringLiteral("tray-phrase-box"));
            auto* inner = new QVBoxLayout(box);
            inner->setContentsMargins(12, 10, 12, 10);
            inner->setSpacing(6);
            // The block's line height repeats the font size and line factor given to quranText,
            // times the scale: 15 * 1.85 is 27.75 at scale 1 and 33.3 at scale 1.2. Change the
            // numbers in both places together.
            QLabel* phrase = browseRichLabel(
                browseBlock(browseSpan(g.phrase, AppTextStyles::quranText(15, 400, 1.85).withColor(gold), scale),
                            15 * 1.85 * scale),
                true, true);
            phrase->setObjectName(QStringLiteral("tray-phrase"));
            inner->addWidget(phrase);
            for (const SimilarAyahEntry& e : g.entries) {
                // The surah and ayah numbers are copied into the action, because e is a loop
                // reference and the tap comes after this method has returned.
                auto* tile = new TrayTapBox(
                    [self, s = e.surah, a = e.ayah] {
                        if (self) self->openAyah(s, a);
                    },
                    box);
                tile->setObjectName(QStringLiteral("tray-similar-ayah"));
                tile->setProperty("surah", e.surah);
                tile->setProperty("ayah", e.ayah);
                auto* lines = new QVBoxLayout(tile);
                lines->setContentsMargins(0, 4, 0, 4);
                lines->setSpacing(4);
                // The damped study scale is already worked into this style's size, so the span
                // below is given a scale of 1.0; passing the study scale there would apply it
                // twice.
                AppTextStyle where = browseBodyStyle(gold);
                where.size = StudyTextScale::damped(scale) * 11.5;
                where.weight = 800;
                lines->addWidget(browseRichLabel(
                    browseSpan(e.surahName + QStringLiteral(" · ") + formatNumerals(QString::number(e.ayah)), where,
                               1.0),
                    true, false));
                // Without a shared phrase the whole ayah is put into the part before the match and
                // the match stays empty, so the code below prints it in one colour.
                const PhraseHighlight h = shared ? highlightPhrase(e.text, g.phrase) : PhraseHighlight{e.text, {}, {}};
                const AppTextStyle text =
                    AppTextStyles::quranText(13, 400, 1.75).withColor(withOpacity(m_palette.text, 0.88));
                // The text after the match is written only together with a match. A highlight
                // without one must therefore carry the whole ayah in its first part, or the rest
                // would be lost.
                QString html = browseSpan(h.before, text, scale);
                if (!h.match.isEmpty())
                    html +=
                        browseSpan(h.match, text.withColor(QColor(0xCC2222)), scale) + browseSpan(h.after, text, scale);
                QLabel* ayahText = browseRichLabel(browseBlock(html, 13 * 1.75 * scale), true, false);
                ayahText->setObjectName(QStringLiteral("tray-similar-text"));
                lines->addWidget(ayahText);
                inner->addWidget(tile);
            }
            l->addWidget(box);
        }
        sourceLine(
            QCoreApplication::translate("AyahTrayCards", "المصدر: قائمة المتشابهات المنشورة للحفّاظ، وليست حصرًا"));
    }
    if (!notes.isEmpty()) {
        // The groups section already ends with its own gap of 14, so a gap is added here only when
        // the similar ayahs stand in between. Either way the notes start 14 below the section
        // above, and with no section above they get no gap.
        if (!entries.isEmpty()) l->addSpacing(14);
        small(QCoreApplication::translate("AyahTrayCards", "ضبط المواضع"));
        for (const StudyNote& n : notes)
            l->addWidget(new StudyNoteCard(StudyNoteItem::of(n), noteContext(QColor(tray_study::kGold)), body));
        sourceLine(QCoreApplication::translate("AyahTrayCards", "المصدر: الموسوعة القرآنية، متشابهات القرآن"));
    }
    // The stretch takes up the spare height, so a short card keeps its sections together at the
    // top.
    l->addStretch();
    return tray_study::scrollOf(body, parent, QStringLiteral("tray-card-body"));
}

// ----- occasions of revelation

QWidget* AyahActionCarouselOverlay::asbabBody(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    // This column is the frame for all three outcomes, loading, empty and filled; each puts its
    // widget in with stretch 1 to fill the height and returns through bodyBox.
    QWidget* inner = tray_study::column(parent, &l, 0);
    const TrayLoadState& state = load(TrayLoader::asbab);
    const QVariantMap x = load(TrayLoader::studyExtras).answer.data.toMap();
    const auto books = x.value(QStringLiteral("asbabBooks")).value<QList<AsbabBookEntry>>();
    // Trimming first makes a text of nothing but white space count as empty in the tests below.
    const QString text = state.answer.data.toString().trimmed();
    if (state.loading) {
        l->addWidget(cardLoading(inner), 1);
        return bodyBox(inner, parent);
    }
    // Either source is enough for a filled card: with no text but one book, the loop over the
    // books still has something to show.
    if (text.isEmpty() && books.isEmpty()) {
        // Without the collection nothing can be said about the ayah itself.
        l->addWidget(cardEmpty(faSolid(0xF5DA),
                               state.missing
                                   ? browseFeatureNotInstalledText(BrowseFeature::asbab)
                                   : QCoreApplication::translate("AyahTrayCards", "لا يوجد سبب نزول محدد لهذه الآية"),
                               inner),
                     1);
        return bodyBox(inner, parent);
    }
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* t = nullptr;
    QWidget* body = tray_study::column(nullptr, &t, 0);
    if (!text.isEmpty()) {
        // The stored text can hold a line break as two characters, a backslash and an n, which are
        // turned into a real break here. The trim below is needed again because such a pair at the
        // very end becomes trailing white space only after the replacement.
        QString clean = text;
        clean.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        QLabel* label = browseRichLabel(
            browseBlock(browseSpan(clean.trimmed(), AppTextStyles::bookText(16, 1.85).withColor(m_palette.text), scale),
                        16 * 1.85 * scale),
            true, true);
        label->setObjectName(QStringLiteral("tray-asbab-text"));
        t->addWidget(label);
        AsbabAlNuzoolRepository* repo = Registry::instance().tryFind<AsbabAlNuzoolRepository>();
        // The source line is optional twice over: it is left out when no repository is registered
        // and when the registered one names no source.
        if (repo && repo->source()) {
            t->addSpacing(12);
            QLabel* source = trayLabel(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(*repo->source()),
                                       m_palette.muted, 11.5, QFont::Normal, body);
            source->setObjectName(QStringLiteral("tray-asbab-source"));
            t->addWidget(source);
        }
    }
    for (const AsbabBookEntry& e : books) {
        t->addSpacing(14);
        QLabel* caption = trayLabel(trayAsbabBookLabel(e), QColor(tray_study::kGold), 12, QFont::ExtraBold, body);
        caption->setObjectName(QStringLiteral("tray-asbab-book"));
        t->addWidget(caption);
        t->addSpacing(4);
        t->addWidget(browseRichLabel(browseRuns(StudyTextUtils::buildWaqafatRichText(e.text, m_palette.text), scale),
                                     true, true));
    }
    t->addStretch();
    l->addWidget(tray_study::scrollOf(body, inner, QStringLiteral("tray-card-body")), 1);
    return bodyBox(inner, parent);
}

// ----- reflections

QWidget* AyahActionCarouselOverlay::waqafatBody(QWidget* parent) {
    const TrayLoadState& state = load(TrayLoader::waqafat);
    if (state.loading) return cardLoading(parent);
    const auto notes = state.answer.data.value<QList<WaqfaNote>>();
    // An empty list has two causes, told apart by the missing flag: the material is not installed,
    // or it is installed and holds nothing for this ayah.
    if (notes.isEmpty())
        return cardEmpty(
            faRegular(0xF0EB),
            state.missing ? browseFeatureNotInstalledText(BrowseFeature::waqafat)
                          : QCoreApplication::translate("AyahTrayCards", "لا تتوفر وقفات لهذه الآية في قاعدة البيانات"),
            parent);
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* body = tray_study::column(nullptr, &l, 10);
    l->setContentsMargins(0, 6, 0, 8);
    bool lastTalk = false;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const WaqfaNote& n = notes[i];
        const bool talk = n.isTalk();
        // The heading goes before a talk that follows a written note. For note, note, talk, talk
        // it appears once, before the third; a card that opens with a talk gets none there, thanks
        // to the test on i. The order of the list is kept, so a talk after a later written note
        // would bring the heading again.
        if (i > 0 && talk && !lastTalk) {
            QLabel* talks = trayLabel(QCoreApplication::translate("AyahTrayCards", "مقاطع مرئية"), m_palette.muted,
                                      11.5, QFont::ExtraBold, body);
            talks->setObjectName(QStringLiteral("tray-talks-label"));
            l->addWidget(talks);
        }
        // This must follow the test above, which needs the kind of the previous note and not of
        // this one.
        lastTalk = talk;
        auto* panel = new BrowseBox(withOpacity(m_palette.text, m_palette.dark ? 0.04 : 0.02), 12,
                                    withOpacity(QColor(tray_study::kGold), 0.25), body);
        panel->setObjectName(QStringLiteral("tray-waqfa"));
        auto* p = new QVBoxLayout(panel);
        p->setContentsMargins(12, 10, 12, 10);
        p->setSpacing(5);
        // The note goes through stripHtml before the rich text is built, unlike the book texts in
        // asbabBody, which are passed on as they are.
        p->addWidget(browseRichLabel(browseRuns(StudyTextUtils::buildWaqafatRichText(StudyTextUtils::stripHtml(n.text),
                                                                                     withOpacity(m_palette.text, 0.88)),
                                                scale),
                                     true, true));
        if (NoteMedia::shows(n.media))
            p->addWidget(new NoteMedia(n.media, QColor(0xD4, 0xA8, 0x43), m_palette.muted, panel));
        // A source that is present and not empty wins, else the book's name is used. A source of
        // "" with the book name "B" gives "B"; with neither, the string is empty and the line is
        // left out.
        const QString source = n.source && !n.source->isEmpty() ? *n.source : (n.bookName ? *n.bookName : QString());
        if (!source.isEmpty())
            p->addWidget(trayLabel(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(source),
                                   withOpacity(m_palette.muted, 0.6), 11, QFont::Normal, panel));
        l->addWidget(panel);
    }
    l->addStretch();
    return tray_study::scrollOf(body, parent, QStringLiteral("tray-card-body"));
}

// ----- topics

QWidget* AyahActionCarouselOverlay::topicsBody(QWidget* parent) {
    // The pick lives in m_selectedTopic and m_topicAyahs, not in the widgets. toggleTopic and
    // loadTopicAyahs change those members and then call refreshCards, so this method has to draw
    // each state from them alone.
    const TrayLoadState& state = load(TrayLoader::ayahTopics);
    if (state.loading) return cardLoading(parent);
    const auto topics = state.answer.data.value<QList<AyahTopic>>();
    if (topics.isEmpty())
        return cardEmpty(faSolid(0xF02C),
                         state.missing ? browseFeatureNotInstalledText(BrowseFeature::topics)
                                       : QCoreApplication::translate(
                                             "AyahTrayCards", "لا تتوفر مواضيع مُصنَّفة لهذه الآية في قاعدة البيانات"),
                         parent);
    QVBoxLayout* l = nullptr;
    QWidget* body = tray_study::column(nullptr, &l, 12);
    l->setContentsMargins(0, 8, 0, 8);
    auto* chips = new BrowseFlow(6, 6, body);
    chips->setObjectName(QStringLiteral("tray-topic-chips"));
    const QColor ink = m_palette.dark ? QColor(0xC9, 0xA8, 0x4C) : QColor(0x8A, 0x6D, 0x22);
    QPointer<AyahActionCarouselOverlay> self(this);
    for (const AyahTopic& topic : topics) {
        // The topic's own id is tested first because two empty optionals compare equal: without
        // that test, a topic with no id would look selected whenever nothing is picked.
        const bool on = topic.topicId && m_selectedTopic == topic.topicId;
        auto* chip = new QPushButton(topic.name, chips);
        chip->setObjectName(QStringLiteral("tray-topic-chip"));
        chip->setProperty("selected", on);
        // A topic without an id cannot be looked up, so its chip is shown disabled and gets no
        // click handler below.
        chip->setEnabled(topic.topicId.has_value());
        chip->setCursor(Qt::PointingHandCursor);
        const QColor fill = withOpacity(ink, on ? 0.24 : (m_palette.dark ? 0.14 : 0.08));
        // The colours are written as HexArgb because the default form of QColor::name drops the
        // alpha, which would turn these faint fills and borders solid.
        chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:16px;padding:5px 12px;"
                                           "font-size:13px;font-weight:700;background:%2;color:%3;}")
                                .arg(withOpacity(ink, 0.22).name(QColor::HexArgb), fill.name(QColor::HexArgb),
                                     ink.name(QColor::HexArgb)));
        if (topic.topicId) {
            const qint64 id = *topic.topicId;
            connect(chip, &QPushButton::clicked, chips, [self, id] {
                if (self) self->toggleTopic(id);
            });
        }
        chips->addChild(chip);
    }
    l->addWidget(chips);
    // There are three states: no topic picked shows the chips alone, a topic without a list shows
    // the loading widget, and a topic with a list shows its ayahs. An empty list is a finished
    // answer, so it gets the heading that there are no others.
    if (m_selectedTopic) {
        if (!m_topicAyahs) {
            // The chosen topic's ayahs are still on their way.
            l->addWidget(cardLoading(body));
        } else {
            const QList<QPair<int, int>>& ayahs = *m_topicAyahs;
            QLabel* head =
                trayLabel(ayahs.isEmpty() ? QCoreApplication::translate("AyahTrayCards", "لا آيات أخرى في هذا الموضوع")
                                          : QCoreApplication::translate("AyahTrayCards", "آيات الموضوع: %1")
                                                .arg(formatNumerals(QString::number(ayahs.size()))),
                          m_palette.text, 11.5, QFont::Bold, body);
            head->setObjectName(QStringLiteral("tray-topic-ayahs-head"));
            l->addWidget(head);
            auto* flow = new BrowseFlow(6, 6, body);
            // The surah names are ready by now, since loadTopicAyahs waits for them before it
            // stores the list.
            for (const auto& [s, a] : ayahs) {
                auto* chip =
                    new QPushButton(surahName(s) + QLatin1Char(' ') + formatNumerals(QString::number(a)), flow);
                chip->setObjectName(QStringLiteral("tray-topic-ayah"));
                chip->setCursor(Qt::PointingHandCursor);
                chip->setStyleSheet(
                    QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:3px 10px;"
                                   "font-size:12px;background:transparent;color:%2;}")
                        .arg(withOpacity(ink, 0.3).name(QColor::HexArgb), m_palette.text.name(QColor::HexArgb)));
                // The init captures copy both numbers. They are also needed because s and a are
                // structured bindings, which a lambda cannot capture by plain name before C++20.
                connect(chip, &QPushButton::clicked, flow, [self, s = s, a = a] {
                    if (self) self->openAyah(s, a);
                });
                flow->addChild(chip);
            }
            l->addWidget(flow);
        }
    }
    l->addStretch();
    return tray_study::scrollOf(body, parent, QStringLiteral("tray-card-body"));
}

// A tap on the picked topic clears the pick; a tap on another moves it. Tapping 5, then 7, then 7
// again gives a pick of 5, then 7, then none, with the ayah list dropped each time.
void AyahActionCarouselOverlay::toggleTopic(qint64 topicId) {
    if (m_selectedTopic == topicId) {
        m_selectedTopic.reset();
        m_topicAyahs.reset();
        refreshCards(TrayLoader::ayahTopics);
        return;
    }
    m_selectedTopic = topicId;
    // The old list must go before the refresh, or the card would show the previous topic's ayahs
    // under the new pick instead of the loading state.
    m_topicAyahs.reset();
    refreshCards(TrayLoader::ayahTopics);
    // The load starts last because its task compares m_selectedTopic with its own topic before
    // storing anything. Nothing waits for it here; its result comes back through m_topicAyahs and
    // a second refresh.
    startDetached(loadTopicAyahs(topicId));
}

QCoro::Task<void> AyahActionCarouselOverlay::loadTopicAyahs(qint64 topicId) {
    // The flag is shared and copied into the coroutine, so it can still be read when the overlay
    // has gone during a wait. The generation is noted before the first wait, to tell later whether
    // the tray has moved to another ayah.
    std::shared_ptr<bool> alive = m_alive;
    const int generation = m_ayahGeneration;
    QList<QPair<int, int>> ayahs;
    // With no source set, or when the source throws, the list ends up empty and the card shows its
    // text for no other ayahs. Catching here also keeps the error from leaving a task that nobody
    // awaits.
    try {
        if (m_sources.topicAyahs) ayahs = co_await m_sources.topicAyahs(topicId);
    } catch (...) {
        ayahs.clear();
    }
    // After each wait the flag is read before any member is touched; ensureSurahNames is itself a
    // member call and needs a living overlay.
    if (!*alive) co_return;
    co_await ensureSurahNames();
    // The flag comes first, since the other two tests read members. A load for topic 5 that
    // returns after 7 was picked ends here, as does one whose pick was cleared or whose generation
    // has changed. Picking 5 off and on again lets both loads through, and both belong to topic 5.
    if (!*alive || m_selectedTopic != topicId || generation != m_ayahGeneration) co_return;
    QList<QPair<int, int>> others;
    // The tray's own ayah is left out, so the count in the heading is of the others: with the tray
    // at (2, 255), the list (2, 255), (3, 2) becomes (3, 2) and counts 1. Order is kept.
    for (const auto& p : ayahs)
        if (p != qMakePair(m_config.surah, m_config.ayah)) others << p;
    // The list is stored even when empty, because having a value is what ends the loading state in
    // topicsBody.
    m_topicAyahs = others;
    refreshCards(TrayLoader::ayahTopics);
}
