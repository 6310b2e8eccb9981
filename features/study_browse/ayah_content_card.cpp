/*
 * Shows one ayah as a card that opens to reveal the material one study feature has for it.
 * `ensureLoading` starts a detached coroutine that asks the feature's store and packs the answer
 * into a Material, a function that builds a new widget for a given font scale. `settle` keeps that
 * function, and `rebuild` makes the whole card again from the members; taps, reading mode and font
 * scale also end in `rebuild`. Since a Material owns copies of its data, closing, reopening or
 * scaling a card needs no second query. The constructor does not load, so the owner has to call
 * `ensureLoading`.
 */
#include "features/study_browse/ayah_content_card.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "data/quran/quran_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_classic_repository.h"
#include "data/study/irab_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/qiraat_repository.h"
#include "platform/assets/asset_bundle.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using Material = AyahContentCard::Material;

// Passed by value into each Material, so the colours are those of the moment loading began and do
// not depend on the card staying alive.
struct Colours {
    QColor ink, muted, feature, divider;
    bool dark;
};

// The divider is the text side of the theme at low strength: white at 8% on dark, black at 6% on
// light.
Colours coloursFor(bool dark, BrowseFeature feature) {
    const StudyPalette palette = StudyPalette::of(dark);
    return {palette.strong, palette.muted, browseFeatureColor(feature),
            dark ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor::fromRgbF(0, 0, 0, 0.06), dark};
}

// Returns markup rather than a widget, so the caller can still wrap it in a block with a line
// height.
QString body(const QString& text, const Colours& c, qreal scale) {
    return browseSpan(text, browseBodyStyle(c.ink), scale);
}

// The line height is in pixels, so it has to carry the scale as well: 13 * 1.65 is 21.45 at scale
// 1 and 42.9 at scale 2. Without it, enlarged text would sit on lines meant for the small size.
QWidget* bodyText(const QString& text, const Colours& c, qreal scale, bool rtl = true) {
    return browseRichLabel(browseBlock(body(text, c, scale), 13 * 1.65 * scale), rtl, true);
}

QWidget* sourceLine(const QString& source, const Colours& c, qreal scale) {
    return browseRichLabel(browseSpan(QCoreApplication::translate("AyahContentCard", "المصدر: %1").arg(source),
                                      browseSubtleStyle(c.muted), scale),
                           true, true);
}

// The widget has no parent yet; it gets one when it is put into a layout that belongs to a widget.
// Margins are zero so that the gaps come from the caller alone.
QWidget* column(int spacing) {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

// The cast is unchecked, so `parent` must be a widget made by `column`. `spaceBefore` is added on
// top of the column's own spacing, and 0 inserts no item at all.
void add(QWidget* parent, QWidget* child, int spaceBefore = 0) {
    auto* layout = static_cast<QVBoxLayout*>(parent->layout());
    if (spaceBefore) layout->addSpacing(spaceBefore);
    layout->addWidget(child);
}

// Notes in the store's order, each with its source line, a divider between.
template <typename Note>
Material notesMaterial(QList<Note> notes, Colours c, bool waqafat) {
    // A note type needs just `text` and an optional `source`, which is how balagha and waqafat
    // notes share this code. The list is captured by copy, so the function can run long after the
    // store's answer is gone.
    return [notes, c, waqafat](qreal scale) -> QWidget* {
        QWidget* out = column(0);
        for (qsizetype i = 0; i < notes.size(); ++i) {
            // Drawn before every note but the first, so no divider trails after the last one.
            if (i > 0) add(out, browseDivider(20, c.divider));
            const QString text = StudyTextUtils::stripHtml(notes[i].text);
            // Waqafat text gets its own rich formatting in slightly softened ink; other notes take
            // the plain body style with its fixed line height.
            if (waqafat) {
                QColor ink = c.ink;
                ink.setAlphaF(0.88);
                add(out,
                    browseRichLabel(browseRuns(StudyTextUtils::buildWaqafatRichText(text, ink), scale), true, true));
            } else {
                add(out, bodyText(text, c, scale));
            }
            // A source may be absent or present but empty, and neither should leave a bare
            // "source" label behind.
            if (notes[i].source && !notes[i].source->isEmpty()) add(out, sourceLine(*notes[i].source, c, scale), 4);
        }
        return out;
    };
}

// Direction is a parameter because the translation is laid out left to right, while the other
// plain texts run right to left.
Material textMaterial(QString text, Colours c, bool rtl) {
    return [text, c, rtl](qreal scale) { return bodyText(text, c, scale, rtl); };
}

Material wordMeaningsMaterial(QList<WordMeaning> words, Colours c) {
    return [words, c](qreal scale) -> QWidget* {
        QWidget* out = column(8);
        QColor tint = c.feature;
        tint.setAlphaF(0.10);
        for (const WordMeaning& w : words) {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(8);
            // The chip has no stretch and sticks to the top, so it stays beside the first line
            // when a long meaning wraps; the meaning, with stretch 1, takes the remaining width.
            layout->addWidget(
                browseChip(browseSpan(w.word, AppTextStyles::quranText(14, 700).withColor(c.feature), scale), tint, 6,
                           {8, 3, 8, 3}),
                0, Qt::AlignTop);
            layout->addWidget(bodyText(w.meaning, c, scale), 1);
            add(out, row);
        }
        return out;
    };
}

Material topicsMaterial(QList<AyahTopic> topics, Colours c) {
    return [topics, c](qreal scale) -> QWidget* {
        const QColor teal(0x1E8A7A);
        QColor fill = teal, border = teal;
        // The fill is stronger on dark, where the same alpha would hardly show; the border keeps
        // one strength in both themes.
        fill.setAlphaF(c.dark ? 0.14 : 0.08);
        border.setAlphaF(0.22);
        AppTextStyle style = browseBodyStyle(teal);
        style.size = 11.5;
        style.weight = 700;
        // Chips go into a flow instead of a row, so an ayah with many topics wraps onto further
        // lines rather than widening the card.
        auto* flow = new BrowseFlow(6, 6);
        for (const AyahTopic& t : topics)
            flow->addChild(browseChip(browseSpan(t.name, style, scale), fill, 20, {10, 4, 10, 4}, border));
        return flow;
    };
}

Material qiraatMaterial(QList<QiraatWordGroup> words, Colours c) {
    return [words, c](qreal scale) -> QWidget* {
        QWidget* out = column(0);
        // Three tints of one feature colour, rising from box to chip to pill, keep the pill
        // visible on top of the box. All three are raised for the dark theme.
        QColor chipFill = c.feature, boxFill = c.feature, pillFill = c.feature, rule = c.muted;
        chipFill.setAlphaF(c.dark ? 0.14 : 0.09);
        boxFill.setAlphaF(c.dark ? 0.10 : 0.06);
        pillFill.setAlphaF(c.dark ? 0.20 : 0.13);
        rule.setAlphaF(0.12);
        AppTextStyle chipStyle = browseBodyStyle(c.feature);
        chipStyle.size = 10.5;
        chipStyle.weight = 700;
        // The count is that of word groups, not of single readings. It goes in as %n so the
        // translation can pick the plural form, and the digits are converted afterwards.
        auto* count = browseChip(browseSpan(formatNumerals(QCoreApplication::translate("AyahContentCard", "%n كلمة",
                                                                                       nullptr, int(words.size()))),
                                            chipStyle, scale),
                                 chipFill, 20, {10, 3, 10, 3});
        auto* countRow = new QHBoxLayout;
        countRow->addWidget(count);
        countRow->addStretch(1);
        // `add` takes widgets only, so the row layout goes into the column directly. The stretch
        // in it keeps the count chip at its natural width.
        static_cast<QVBoxLayout*>(out->layout())->addLayout(countRow);
        static_cast<QVBoxLayout*>(out->layout())->addSpacing(10);
        for (qsizetype i = 0; i < words.size(); ++i) {
            // Twelve pixels on either side of the rule separate one word from the next; the first
            // word follows the count chip without a rule.
            if (i > 0) {
                add(out, browseDivider(1, rule), 12);
                static_cast<QVBoxLayout*>(out->layout())->addSpacing(12);
            }
            auto* word = browseRichLabel(browseSpan(QStringLiteral("﴿ ") + words[i].word + QStringLiteral(" ﴾"),
                                                    AppTextStyles::quranText(16, 700).withColor(c.feature), scale),
                                         true, true);
            // Centring needs the label's own interface; the cast relies on `browseRichLabel`
            // producing a QLabel.
            static_cast<QLabel*>(word)->setAlignment(Qt::AlignHCenter);
            add(out, word);
            for (qsizetype r = 0; r < words[i].readings.size(); ++r) {
                const QiraatReadingGroup& reading = words[i].readings[r];
                auto* box = new BrowseBox(boxFill, 10);
                auto* inner = new QVBoxLayout(box);
                inner->setContentsMargins(10, 8, 10, 8);
                inner->setSpacing(4);
                auto* line = new QHBoxLayout;
                line->setSpacing(8);
                AppTextStyle bold = browseBodyStyle(c.ink);
                bold.weight = 700;
                line->addWidget(browseRichLabel(browseSpan(reading.text, bold, scale), true, true), 1);
                AppTextStyle pill = browseBodyStyle(c.feature);
                pill.size = 10;
                pill.weight = 800;
                line->addWidget(
                    browseChip(browseSpan(formatNumerals(QString::number(reading.headings.size())), pill, scale),
                               pillFill, 20, {8, 2, 8, 2}),
                    0, Qt::AlignTop);
                inner->addLayout(line);
                auto* heads = new BrowseFlow(8, 4);
                AppTextStyle head = browseBodyStyle(c.muted);
                head.size = 11;
                head.weight = 600;
                // An empty heading is skipped, since it would show as a marker with nothing after
                // it.
                for (const QString& h : reading.headings)
                    if (!h.isEmpty())
                        heads->addChild(
                            browseRichLabel(browseSpan(QStringLiteral("◂ ") + h, head, scale), true, false));
                inner->addWidget(heads);
                // The first reading sits 8 pixels below its word, the following ones 6 apart, so
                // the boxes of a word read as one set.
                add(out, box, r == 0 ? 8 : 6);
            }
        }
        return out;
    };
}

// Called while the material is being built, not when it is loaded, so a change of the true-black
// setting shows at the next rebuild. The light theme does not look at that setting.
QString similarBoxFill(const Colours& c) {
    if (!c.dark) return QStringLiteral("#FFFFFF");
    return AppColors::trueBlack() ? QStringLiteral("#121212") : QStringLiteral("#25221E");
}

// `entries` may be empty when similar ayahs are known but none of their verses could be read. The
// caption then shows a count of 0 and the credit line is still drawn.
Material similarMaterial(QList<SimilarAyahEntry> entries, QString verseText, Colours c) {
    return [entries, verseText, c](qreal scale) -> QWidget* {
        QWidget* out = column(0);
        AppTextStyle caption = browseBodyStyle(c.muted);
        caption.size = 10;
        caption.weight = 700;
        caption.letterSpacing = 0.3;
        add(out,
            browseRichLabel(browseSpan(QCoreApplication::translate("AyahContentCard", "جُمَل قد تتشابه على الحافظ · %1")
                                           .arg(formatNumerals(QString::number(entries.size()))),
                                       caption, scale),
                            true, false));
        QColor fill = c.feature, border = c.feature, innerBorder = c.feature, ink = c.ink;
        fill.setAlphaF(c.dark ? 0.10 : 0.07);
        border.setAlphaF(0.22);
        innerBorder.setAlphaF(0.25);
        ink.setAlphaF(0.88);
        const QColor innerFill(similarBoxFill(c));
        // Grouping runs at each build from the captured entries and verse. Each group carries the
        // shared phrase, used both as the box's heading and to find the highlight in its entries.
        const QList<SimilarAyahGroup> groups = groupSimilarAyahs(entries, verseText);
        for (qsizetype g = 0; g < groups.size(); ++g) {
            auto* box = new BrowseBox(fill, 12, border);
            box->setObjectName(QStringLiteral("similarGroup"));
            auto* inner = new QVBoxLayout(box);
            inner->setContentsMargins(12, 12, 12, 12);
            inner->setSpacing(0);
            inner->addWidget(browseRichLabel(
                browseBlock(
                    browseSpan(groups[g].phrase, AppTextStyles::quranText(15, 400, 1.85).withColor(c.feature), scale),
                    15 * 1.85 * scale),
                true, true));
            inner->addSpacing(8);
            for (const SimilarAyahEntry& e : groups[g].entries) {
                auto* entry = new BrowseBox(innerFill, 10, innerBorder);
                auto* lines = new QVBoxLayout(entry);
                lines->setContentsMargins(10, 8, 10, 8);
                lines->setSpacing(4);
                AppTextStyle where = browseBodyStyle(c.feature);
                where.size = 11.5;
                where.weight = 800;
                lines->addWidget(browseRichLabel(
                    browseSpan(e.surahName + QStringLiteral(" · ") + formatNumerals(QString::number(e.ayah)), where,
                               scale),
                    true, false));
                // Splits the verse around the phrase into text before, match and text after, and
                // the match is drawn in red. With no match, the `before` part is all that is
                // shown.
                const PhraseHighlight h = highlightPhrase(e.text, groups[g].phrase);
                const AppTextStyle text = AppTextStyles::quranText(13, 400, 1.75).withColor(ink);
                QString html = browseSpan(h.before, text, scale);
                if (!h.match.isEmpty())
                    html +=
                        browseSpan(h.match, text.withColor(QColor(0xCC2222)), scale) + browseSpan(h.after, text, scale);
                // Joined as one block of markup, so the highlighted phrase wraps in the flow of
                // the verse instead of standing as a separate label.
                auto* label = browseRichLabel(browseBlock(html, 13 * 1.75 * scale), true, true);
                label->setObjectName(QStringLiteral("similarText"));
                lines->addWidget(label);
                inner->addWidget(entry);
                inner->addSpacing(6);
            }
            add(out, box, g == 0 ? 8 : 8);
        }
        // The credit is set small and faint so it does not compete with the ayahs above it.
        QColor faint = c.muted;
        faint.setAlphaF(0.55);
        AppTextStyle credit = browseBodyStyle(faint);
        credit.size = 9;
        auto* source = browseRichLabel(
            browseSpan(QCoreApplication::translate(
                           "AyahContentCard",
                           "قائمة جمعها حافظٌ على عمل القارئ إدريس العاصم رحمه الله، وليست حصرًا لكل ما يتشابه"),
                       credit, scale),
            true, false);
        static_cast<QLabel*>(source)->setAlignment(Qt::AlignHCenter);
        add(out, source, 10);
        return out;
    };
}

// Gives null where the service was not registered, so each caller has to test the pointer before
// using it. Stores reached through `instance()` need no such test.
template <typename T>
T* registered() {
    return Registry::instance().tryFind<T>();
}

// Thrown where the feature's content is not installed: its empty answer is
// no answer about the ayah.
struct NotInstalled {};

// Asked after the query and only when it came back empty, so a real answer is never discarded.
// This overload serves optional answers, where a false value means none.
template <typename Store, typename Answer>
void throwIfMissing(Store& store, const Answer& answer) {
    if (!answer && store.isMissing()) throw NotInstalled{};
}
// The list form of the same check. An empty list from an installed store falls through, and the
// caller reports it as no material.
template <typename Store, typename T>
void throwIfMissing(Store& store, const QList<T>& answer) {
    if (answer.isEmpty() && store.isMissing()) throw NotInstalled{};
}

// The feature's material of one ayah; none when the store has nothing.
QCoro::Task<std::optional<Material>> loadMaterial(BrowseFeature feature, int surah, int ayah, QString verseText,
                                                  Colours c) {
    // The parameters are taken by value because the coroutine outlives the call that started it,
    // and references could dangle after the first co_await. Each case ends in one of three ways: a
    // Material, nullopt for an ayah without content, or NotInstalled.
    switch (feature) {
    case BrowseFeature::translation: {
        const auto text = co_await QuranTranslationRepository::instance().getTranslation(surah, ayah);
        // Text made of spaces alone counts as no translation; otherwise the card would open onto a
        // blank area.
        if (!text || text->trimmed().isEmpty()) co_return std::nullopt;
        co_return textMaterial(*text, c, false);
    }
    // The two features differ in the store they ask and share the rest: blank text means none, and
    // markup is stripped once here rather than at each rebuild.
    case BrowseFeature::irab:
    case BrowseFeature::sarf: {
        std::optional<QString> text;
        if (feature == BrowseFeature::irab) {
            IrabClassicRepository& store = IrabClassicRepository::instance();
            text = co_await store.getIrab(surah, ayah);
            throwIfMissing(store, text);
        } else {
            IrabRepository& store = IrabRepository::instance();
            text = co_await store.getFullIrab(surah, ayah);
            throwIfMissing(store, text);
        }
        if (!text || text->trimmed().isEmpty()) co_return std::nullopt;
        co_return textMaterial(StudyTextUtils::stripHtml(*text), c, true);
    }
    case BrowseFeature::asbab: {
        auto* store = registered<AsbabAlNuzoolRepository>();
        // An unregistered store is reported as no material, not as content that is missing.
        if (!store) co_return std::nullopt;
        std::optional<QString> text;
        // This store may throw instead of answering empty. The error becomes NotInstalled when its
        // content is missing, and any other failure is passed on unchanged for `ensureLoading` to
        // log.
        try {
            text = co_await store->getAsbab(surah, ayah);
        } catch (...) {
            if (store->isMissing()) throw NotInstalled{};
            throw;
        }
        if (!text || text->trimmed().isEmpty()) co_return std::nullopt;
        co_return textMaterial(*text, c, true);
    }
    case BrowseFeature::wordMeanings: {
        WordMeaningsRepository& store = WordMeaningsRepository::instance();
        const auto words = co_await store.getWords(surah, ayah);
        throwIfMissing(store, words);
        if (words.isEmpty()) co_return std::nullopt;
        co_return wordMeaningsMaterial(words, c);
    }
    // Balagha and waqafat follow the same steps; the last argument of `notesMaterial` chooses the
    // formatting.
    case BrowseFeature::balagha: {
        BalaghaRepository& store = BalaghaRepository::instance();
        const auto notes = co_await store.getNotes(surah, ayah);
        throwIfMissing(store, notes);
        if (notes.isEmpty()) co_return std::nullopt;
        co_return notesMaterial(notes, c, false);
    }
    case BrowseFeature::waqafat: {
        WaqafatRepository& store = WaqafatRepository::instance();
        const auto notes = co_await store.getNotes(surah, ayah);
        throwIfMissing(store, notes);
        if (notes.isEmpty()) co_return std::nullopt;
        co_return notesMaterial(notes, c, true);
    }
    case BrowseFeature::topics: {
        AyahTopicsRepository& store = AyahTopicsRepository::instance();
        const auto topics = co_await store.getTopics(surah, ayah);
        throwIfMissing(store, topics);
        if (topics.isEmpty()) co_return std::nullopt;
        co_return topicsMaterial(topics, c);
    }
    case BrowseFeature::qiraat: {
        auto* store = registered<QiraatRepository>();
        if (!store) co_return std::nullopt;
        const auto readings = co_await store->getReadings(surah, ayah);
        throwIfMissing(*store, readings);
        if (readings.isEmpty()) co_return std::nullopt;
        // Readings arrive as a flat list and are grouped by word first, because the view shows
        // each word once with its readings beneath.
        co_return qiraatMaterial(groupQiraatReadings(readings), c);
    }
    case BrowseFeature::mutashabihat: {
        auto* store = registered<MutashabihatRepository>();
        auto* quran = registered<QuranRepository>();
        // Both services are needed: one knows which ayahs are similar, the other has their text
        // and the surah names.
        if (!store || !quran) co_return std::nullopt;
        const auto similar = co_await store->getSimilarAyahs(surah, ayah);
        if (similar.isEmpty()) co_return std::nullopt;
        const QList<SurahModel> surahs = co_await quran->getAllSurahs();
        // Built once before the loop, so naming an entry is a lookup and not a search through the
        // surahs for each pair.
        QHash<int, QString> names;
        for (const SurahModel& s : surahs) names.insert(s.num, s.nameAr);
        QList<SimilarAyahEntry> entries;
        for (const SimilarAyah& pair : similar) {
            const auto verse = co_await quran->getVerse(pair.surah, pair.ayah);
            // A verse that cannot be read is left out and the others are still shown.
            if (!verse) continue;
            // The surah's number stands in for a name that is not in the table, so surah 18 would
            // appear as "18".
            entries.append(
                {pair.surah, pair.ayah, verse->textAr, names.value(pair.surah, QString::number(pair.surah))});
        }
        // The store had similar ayahs, so the card has material even when
        // none of their verses could be read.
        co_return similarMaterial(entries, verseText, c);
    }
    }
    // Reached by a feature that has no case above; its cards show as having no material.
    co_return std::nullopt;
}

}  // namespace

// A tap anywhere on the card goes through TapTarget to `toggle`. Reading mode starts expanded
// whatever `initiallyExpanded` says, in line with `toggle`, which refuses to close a card in that
// mode.
AyahContentCard::AyahContentCard(BrowseFeature feature, SurahModel surah, VerseModel verse, bool dark,
                                 bool initiallyExpanded, std::function<StudyPlace()> place, bool readingMode,
                                 qreal fontScale, QWidget* parent)
    : TapTarget([this] { toggle(); }, parent), m_feature(feature), m_surah(std::move(surah)), m_verse(std::move(verse)),
      m_dark(dark), m_place(std::move(place)), m_reading(readingMode), m_scale(fontScale),
      m_expanded(readingMode || initiallyExpanded) {
    setObjectName(QStringLiteral("ayahContentCard"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(
        QCoreApplication::translate("AyahContentCard", "آية %1").arg(formatNumerals(QString::number(m_verse.ayahNum))));
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    // Built at once, so the verse and its number are visible before any loading has been asked
    // for.
    rebuild();
}

AyahContentCard::~AyahContentCard() = default;

// May be called any number of times. The flag is set before the work starts, so a second call
// during loading does nothing either, and a failed load is not tried again for this card.
void AyahContentCard::ensureLoading() {
    if (m_loadStarted) return;
    m_loadStarted = true;
    // The card can be destroyed while the store is still answering. QPointer then turns null, and
    // the result is dropped at the end of the coroutine.
    QPointer<AyahContentCard> self(this);
    // The lambda captures nothing on purpose of lifetime: parameters are copied into the
    // coroutine's frame, while captures would live in `run`, which is gone once this method
    // returns.
    auto run = [](QPointer<AyahContentCard> self, BrowseFeature feature, int surah, int ayah, QString text,
                  Colours c) -> QCoro::Task<void> {
        std::optional<Material> material;
        bool missing = false;
        try {
            material = co_await loadMaterial(feature, surah, ayah, text, c);
        } catch (const NotInstalled&) {
            missing = true;
        } catch (const AssetMissingError&) {
            // The feature's file is not shipped: not installed, not a fault.
            missing = true;
        } catch (const std::exception& e) {
            // A failed query is logged and then treated like an empty answer, so the card leaves
            // its loading state and shows the dot.
            qDebug().noquote() << "feature browsing: no material for" << surah << ayah << "—" << e.what();
        }
        // The caught errors arrive here as well, so the spinner ends whichever way the load went.
        // Without a result an empty function is passed, which `settle` reads as no content.
        if (self) self->settle(material.value_or(Material{}), missing);
    };
    startDetached(
        run(self, m_feature, m_verse.surahNum, m_verse.ayahNum, m_verse.textAr, coloursFor(m_dark, m_feature)));
}

void AyahContentCard::settle(Material material, bool missing) {
    m_loading = false;
    m_notInstalled = missing;
    // Taken before the move below, because a std::function that has been moved from no longer
    // tells whether it held anything.
    m_hasContent = bool(material);
    m_material = std::move(material);
    rebuild();
}

// Entering opens the card and leaving closes it, even if the user had opened it before. The early
// return matters: setting the same mode again must not undo a tap.
void AyahContentCard::setReadingMode(bool reading) {
    if (reading == m_reading) return;
    m_reading = reading;
    m_expanded = reading;
    rebuild();
}

// The comparison is approximate, so rounding noise in the scale does not rebuild the card. A real
// change calls the kept Material again at the new size.
void AyahContentCard::setFontScale(qreal scale) {
    if (qFuzzyCompare(scale, m_scale)) return;
    m_scale = scale;
    rebuild();
}

void AyahContentCard::toggle() {
    // Tested first because a card without installed content also has no material, and the next
    // check would swallow the tap without a word.
    if (m_notInstalled) {
        AppToast::show(this, browseFeatureNotInstalledText(m_feature), browseFeatureIcon(m_feature));
        return;
    }
    // Also covers a tap during loading, when there is no content yet.
    if (!m_hasContent || m_reading) return;
    m_expanded = !m_expanded;
    // Marks this one rebuild as caused by a tap, so the chevron turns; rebuilds for scale or mode
    // draw it in its final position.
    m_turning = true;
    rebuild();
    // A visit is recorded on opening, not on closing. `m_place` may be empty, and it is called at
    // this moment so that the place is current.
    if (m_expanded && m_place) startDetached(StudyMarks::instance().visit(m_place()));
}

// Throws away the previous parts and makes new ones from the members, so pointers to child widgets
// must not be kept across a call. State that should survive, such as the turning chevron, has to
// live in a member.
void AyahContentCard::rebuild() {
    clearLayout(m_column);
    const Colours c = coloursFor(m_dark, m_feature);
    const qreal pad = m_reading ? 16 : 12;
    m_column->setContentsMargins(pad, pad, pad, pad);

    auto* headerRow = new QWidget;
    headerRow->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // As tall as the save button whatever the status shows, so a card keeps
    // its height when its material arrives and the list does not jump.
    headerRow->setFixedHeight(qRound(13 * m_scale + 12));
    auto* header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    QColor chipFill = c.feature;
    chipFill.setAlphaF(0.12);
    AppTextStyle chip = browseBodyStyle(c.feature);
    chip.size = 10.5;
    chip.weight = 700;
    header->addWidget(browseChip(browseSpan(QCoreApplication::translate("AyahContentCard", "آية %1")
                                                .arg(formatNumerals(QString::number(m_verse.ayahNum))),
                                            chip, m_scale),
                                 chipFill, 20, {9, 2, 9, 2}),
                      0, Qt::AlignVCenter);
    header->addStretch(1);
    // Without material there is nothing to save, so the button appears once `settle` has brought
    // some.
    if (m_hasContent) {
        auto* save = new StudySaveButton(m_place, 13 * m_scale, c.feature, true);
        save->setObjectName(QStringLiteral("ayahSaveButton"));
        header->addWidget(save, 0, Qt::AlignVCenter);
    }
    // The order of the tests matters: a card still loading, or one not installed, also has no
    // content and would otherwise show the dot. An open card in reading mode gets no status, since
    // it cannot be folded.
    QWidget* status = nullptr;
    if (m_loading) {
        QColor ring = c.feature;
        ring.setAlphaF(0.5);
        status = new BrowseSpinner(14, ring);
    } else if (m_notInstalled) {
        // Said on every ayah, since each card stands alone; a tap says what
        // is missing in full.
        QColor muted = c.muted;
        muted.setAlphaF(0.7);
        AppTextStyle small = browseBodyStyle(muted);
        small.size = 10.5;
        small.weight = 600;
        status = browseRichLabel(browseSpan(QCoreApplication::translate("AyahContentCard", "غير مثبّت"), small, m_scale),
                                 true, false);
        status->setObjectName(QStringLiteral("ayahNotInstalled"));
    } else if (!m_hasContent) {
        QColor dot = c.muted;
        dot.setAlphaF(0.4);
        status = browseRichLabel(browseSpan(QStringLiteral("·"), browseBodyStyle(dot), m_scale), true, false);
        status->setObjectName(QStringLiteral("ayahNoMaterial"));
    } else if (!m_reading) {
        QColor muted = c.muted;
        muted.setAlphaF(0.5);
        status = new BrowseChevron(11 * m_scale, muted, m_expanded, m_turning);
        // Used up by this chevron, so the next rebuild does not play the turn again.
        m_turning = false;
    }
    if (status) header->addWidget(status, 0, Qt::AlignVCenter);
    m_column->addWidget(headerRow);
    m_column->addSpacing(6);

    QColor ink = c.ink;
    ink.setAlphaF(0.65);
    // The scale goes into the font size here because StudyText takes a finished font, unlike the
    // markup helpers, which take the scale separately.
    AppTextStyle quran = AppTextStyles::quranText(14 * m_scale, 400, 1.6);
    // A closed card limits the verse to two lines; an open one sets no limit.
    auto* text = new StudyText(m_verse.textAr, quran.font(), ink, m_expanded ? std::nullopt : std::optional<int>(2),
                               Qt::AlignLeading);
    text->setLineHeight(1.6);
    // Mouse events pass through the verse to the card, so a tap on the text toggles it like a tap
    // elsewhere.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setObjectName(QStringLiteral("ayahText"));
    m_column->addWidget(text);

    // Both tests are needed. A closed card may hold material it does not show, and reading mode is
    // expanded before any has arrived, when calling the empty function would throw.
    if (m_expanded && m_material) {
        m_column->addWidget(browseDivider(16, c.divider));
        QWidget* content = m_material(m_scale);
        content->setObjectName(QStringLiteral("ayahMaterial"));
        m_column->addWidget(content);
    }
    // The new parts show at once rather than at the next turn of the event
    // loop, so the list measures the card with them (an opened card grows
    // by its material) and lays it out anew.
    for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!(part->isHidden() && part->testAttribute(Qt::WA_WState_ExplicitShowHide))) part->show();
    // Drops the layout's cached sizes before the parent is told to ask again; otherwise the list
    // could be given the height from before the change.
    m_column->invalidate();
    updateGeometry();
    update();
}

void AyahContentCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Both fills are translucent white, 5.5% on dark and 80% on light, so the page's own colour
    // shows through.
    p.setBrush(m_dark ? QColor::fromRgbF(1, 1, 1, 0.055) : QColor::fromRgbF(1, 1, 1, 0.80));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
    if (hasKeyboardFocus()) {
        QColor ring = browseFeatureColor(m_feature);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by one pixel because a 1.5 pixel pen reaches 0.75 to either side of its path; on
        // the edge itself the outer half would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
}
