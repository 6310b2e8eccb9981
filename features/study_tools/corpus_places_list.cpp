/*
 * Turns a flat, ordered list of corpus places into clickable cards, a batch at a time, and fills
 * in surah names and verse texts as the repository delivers them. Cards appear at once with a
 * surah number and no verse text; two detached coroutines later hand their results to callbacks
 * that update the cards. The index m_built separates places already on a card from those still to
 * build, and m_lastCard is the card a continuing run joins. Scrolling, range changes, show events
 * and append all lead to buildMore, which decides whether another batch is due.
 */
#include "features/study_tools/corpus_places_list.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/tap_target.h"
#include "data/quran/quran_repository.h"
#include "features/khatma/khatma_labels.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Surah in the high 32 bits, ayah in the low 32: surah 2, ayah 5 gives 2 * 2^32 + 5 = 8589934597.
// The casts to quint32 keep a sign bit from spilling into the other half.
quint64 ayahKey(int surah, int ayah) { return (quint64(quint32(surah)) << 32) | quint32(ayah); }

// Compares the Hafs ayah, not mushafAyah(), so a run is grouped by one numbering while its card
// shows and opens the other.
bool sameAyah(const CorpusPlace& a, const CorpusPlace& b) { return a.surah == b.surah && a.ayah == b.ayah; }

// The parameters are taken by value so that they live in the coroutine frame across the await.
// Without a repository apply is never called and the headers keep their surah numbers.
QCoro::Task<void> loadSurahNames(QPointer<CorpusPlacesList> list, std::function<void(QHash<int, QString>)> apply) {
    auto* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran) co_return;
    const QList<SurahModel> surahs = co_await quran->getAllSurahs();
    // The list may have been destroyed during the await; apply captures it as a raw pointer, so
    // this check has to come first.
    if (!list) co_return;
    QHash<int, QString> names;
    for (const SurahModel& s : surahs) names.insert(s.num, s.nameAr);
    apply(std::move(names));
}

QCoro::Task<void> loadVerse(QPointer<CorpusPlacesList> list, int surah, int ayah, std::function<void(QString)> apply) {
    auto* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran) co_return;
    const std::optional<VerseModel> verse = co_await quran->getVerse(surah, ayah);
    if (!list) co_return;
    // A verse that isn't found still reaches apply, as an empty text, so that askVerse can record
    // the answer and release the waiting cards.
    apply(verse ? verse->textAr : QString());
}

}  // namespace

CorpusPlaceCard::CorpusPlaceCard(const CorpusPlace& first, QColor accent, std::function<void()> open, QWidget* parent)
    : QWidget(parent), m_surah(first.surah), m_hafsAyah(first.ayah),
      m_mushafAyah(first.mushafAyah()), m_words{first.text}, m_surahTitle(QString::number(first.surah)),
      m_open(std::move(open)) {
    setObjectName(QStringLiteral("corpusPlaceCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_headerText = new StudyText(QString(), studyFont(12, 800), accent, 1);
    m_headerText->setObjectName(QStringLiteral("corpusPlaceHeader"));
    m_headerText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    row->addWidget(m_headerText, 0, Qt::AlignVCenter);
    m_wordsText = new StudyText(QString(), AppTextStyles::quranText(15, 400, 1.4).font(), accent, 1);
    m_wordsText->setObjectName(QStringLiteral("corpusPlaceWords"));
    m_wordsText->setLineHeight(1.4);
    row->addWidget(m_wordsText, 1, Qt::AlignVCenter);
    auto* chevron = new FaIcon(faSolid(0xF053), 11, khatmaSubtle(parent));
    // Lets clicks on the chevron fall through to the card, which handles the release.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addLayout(row);
    m_ayahText = new StudyText(QString(), AppTextStyles::quranText(17, 400, 1.9).font(), khatmaFg(parent));
    m_ayahText->setObjectName(QStringLiteral("corpusPlaceAyah"));
    m_ayahText->setLineHeight(1.9);
    column->addWidget(m_ayahText);
    setSurahTitle(m_surahTitle);
    m_wordsText->setText(wordsLine());
}

QString CorpusPlaceCard::header() const { return m_headerText->text(); }
QString CorpusPlaceCard::ayahText() const { return m_ayahText->text(); }

void CorpusPlaceCard::addWord(const QString& word) {
    m_words.append(word);
    m_wordsText->setText(wordsLine());
}

void CorpusPlaceCard::setSurahTitle(const QString& title) {
    m_surahTitle = title;
    // The numerals are formatted over the whole string, because the title itself is a number until
    // the surah names arrive.
    m_headerText->setText(formatNumerals(title + QLatin1Char(' ') + QString::number(m_mushafAyah)));
    setAccessibleName(m_headerText->text());
}

void CorpusPlaceCard::setAyahText(const QString& text) { m_ayahText->setText(text); }

void CorpusPlaceCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StudyPalette palette = StudyPalette::of(khatmaIsDark(this));
    p.setPen(QPen(hasFocus() ? kStudyGold : palette.divider, hasFocus() ? 1.5 : 1));
    p.setBrush(palette.card);
    // The inset of 0.75 is half the focused pen's width of 1.5, so the thicker border isn't cut
    // off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
}

void CorpusPlaceCard::mouseReleaseEvent(QMouseEvent* e) {
    // The pressed card also gets a release that happens outside it; the rect test lets the user
    // cancel by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open();
}

void CorpusPlaceCard::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) {
        open();
        return;
    }
    QWidget::keyPressEvent(e);
}

CorpusPlacesList::CorpusPlacesList(QList<CorpusPlace> places, QColor accent, StudyNavigation navigation, Loader loader,
                                   QWidget* parent)
    : QWidget(parent), m_places(std::move(places)), m_accent(std::move(accent)), m_navigation(std::move(navigation)),
      m_loader(std::move(loader)) {
    setObjectName(QStringLiteral("corpusPlaces"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    // Started before the first batch, yet either order of completion works: cards built later read
    // m_surahNames through surahTitle, and cards already built are retitled here.
    startDetached(loadSurahNames(QPointer<CorpusPlacesList>(this), [this](QHash<int, QString> names) {
        m_surahNames = std::move(names);
        for (CorpusPlaceCard* card : cards()) card->setSurahTitle(surahTitle(card->surah()));
    }));
    buildBatch();
}

QList<CorpusPlaceCard*> CorpusPlacesList::cards() const {
    return findChildren<CorpusPlaceCard*>(QString(), Qt::FindDirectChildrenOnly);
}

QString CorpusPlacesList::surahTitle(int surah) const {
    const QString name = m_surahNames.value(surah);
    return name.isEmpty() ? QString::number(surah) : name;
}

// An ayah can return in a later, separate run, so each text is loaded once per key: a known text
// is set at once, and a card asking during a load only joins m_waiting.
void CorpusPlacesList::askVerse(CorpusPlaceCard* card, int surah, int mushafAyah) {
    const quint64 key = ayahKey(surah, mushafAyah);
    if (auto known = m_verseTexts.constFind(key); known != m_verseTexts.constEnd()) {
        card->setAyahText(*known);
        return;
    }
    // Must be read before the insert below, which would make it true for the first card as well,
    // and no load would start.
    const bool asked = m_waiting.contains(key);
    m_waiting.insert(key, card);
    if (asked) return;
    startDetached(loadVerse(QPointer<CorpusPlacesList>(this), surah, mushafAyah, [this, key](QString text) {
        m_verseTexts.insert(key, text);
        for (const QPointer<CorpusPlaceCard>& waiting : m_waiting.values(key))
            if (waiting) waiting->setAyahText(text);
        m_waiting.remove(key);
    }));
}

void CorpusPlacesList::buildBatch() {
    // The batch counts places, not cards, and runs past its end rather than split a run. With
    // places 29, 30 and 31 (from zero) in one ayah, the first batch has end = 30 but stops with
    // m_built at 32.
    const int end = qMin<int>(m_places.size(), m_built + kBatch);
    while (m_built < m_places.size() &&
           (m_built < end || (m_lastCard && sameAyah(m_places[m_built - 1], m_places[m_built])))) {
        const CorpusPlace& place = m_places[m_built];
        const bool continues = m_built > 0 && m_lastCard && sameAyah(m_places[m_built - 1], place);
        if (continues) {
            m_lastCard->addWord(place.text);
        } else {
            // Copied out because the callback outlives this loop, while place refers into
            // m_places, which append can reallocate.
            const int surah = place.surah, ayah = place.mushafAyah();
            QPointer<CorpusPlacesList> self(this);
            auto* card = new CorpusPlaceCard(
                place, m_accent,
                [self, surah, ayah] {
                    if (self) openMushafAyah(self, self->m_navigation, surah, ayah);
                },
                this);
            card->setSurahTitle(surahTitle(surah));
            m_column->addWidget(card);
            m_lastCard = card;
            askVerse(card, surah, ayah);
        }
        ++m_built;
    }
    // With 65 places the threshold is 55: a batch ending at 30 doesn't ask, one ending at 60 does.
    // A list of ten or fewer asks on its first batch, even when empty.
    if (m_loader && !m_loaderQueued && m_built >= m_places.size() - 10) {
        // Asked once the frame is drawn, as the list reaches its last ten.
        m_loaderQueued = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the call, so a loader that appends directly can queue the next
            // request. The loader is tested again because setLoader may have cleared it since the
            // timer was set.
            m_loaderQueued = false;
            if (m_loader) m_loader();
        });
    }
}

void CorpusPlacesList::append(const QList<CorpusPlace>& more) {
    if (more.isEmpty()) return;
    m_places.append(more);
    // The rest of a run whose card is built joins that card at once.
    while (m_built < m_places.size() && m_lastCard && sameAyah(m_places[m_built - 1], m_places[m_built])) {
        m_lastCard->addWord(m_places[m_built].text);
        ++m_built;
    }
    buildMore();
}

void CorpusPlacesList::buildMore(bool all) {
    // Each batch advances m_built by at least one while places remain, so this ends. It covers the
    // places held now and doesn't wait for the loader.
    if (all) {
        while (m_built < m_places.size()) buildBatch();
        return;
    }
    if (m_built >= m_places.size()) return;
    if (!m_area) {
        buildBatch();
        return;
    }
    QScrollBar* bar = m_area->verticalScrollBar();
    const int viewport = m_area->viewport()->height();
    // The list's lower edge in the coordinates of the scrolled content; subtracting the scroll
    // value gives its distance below the top of the viewport.
    const QPoint bottom = mapTo(m_area->widget(), QPoint(0, height()));
    // With a viewport 800 high the limit is 2000: a lower edge at 5000 builds nothing at scroll
    // value 2900 (2100 left), but does at 3001 (1999 left).
    if (bottom.y() - bar->value() < viewport * 2 + 400) buildBatch();
}

void CorpusPlacesList::watchScroll() {
    if (m_area) return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            m_area = area;
            break;
        }
    if (!m_area) return;
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildMore(); });
    // New cards lengthen the page and change the range, which calls buildMore again, so batches
    // follow one another without scrolling until the lower edge is far enough away.
    connect(m_area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { buildMore(); });
}

bool CorpusPlacesList::event(QEvent* e) {
    // The list may be constructed before it is placed inside a scroll area, so the search is
    // repeated here until one is found. The zero timer puts off measuring until this event has
    // been handled.
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) {
        watchScroll();
        QTimer::singleShot(0, this, [this] { buildMore(); });
    }
    return QWidget::event(e);
}
