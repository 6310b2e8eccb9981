/*
 * Builds the pages for browsing the Quran corpus by root, proper name and grammar chapter, with
 * list pages that push a detail page through StudyNavigation. A page renders once with what it
 * has, while a detached coroutine asks the shared repository; the answer goes into members and
 * render() runs again, clearing the body and rebuilding it from those members. The coroutines hold
 * their page through a QPointer and test it after the reads, before they touch a member. A loaded
 * flag tells "not answered yet" from "answered with nothing", so the missing-corpus notice waits
 * for the answer.
 */
#include "features/study_tools/corpus_screens.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/kit_chip.h"
#include "features/khatma/khatma_labels.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/corpus_places_list.h"
#include "features/study_tools/corpus_widgets.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QuranCorpusRepository& corpus() { return QuranCorpusRepository::instance(); }

// A choice of the roots' letters or forms, tinted with the roots' accent
// while selected.
KitChip* corpusChip(const QString& variant, const QString& label, bool selected, QWidget* parent) {
    auto* chip = new KitChip(variant, label, parent);
    chip->setObjectName(QStringLiteral("studyChip"));
    // The state is fixed when the chip is built. A new selection shows because the page renders
    // again and builds new chips, not because this one is toggled.
    chip->setChecked(selected);
    return chip;
}

// The text is made without a parent; the layout it is added to gives it one. Without a name it
// cannot be looked up by object name.
StudyText* line(const QString& text, const QFont& font, const QColor& color, const char* name = nullptr) {
    auto* t = new StudyText(text, font, color);
    if (name) t->setObjectName(QString::fromLatin1(name));
    return t;
}

// The context serves for reading the theme colour and does not become the parent.
StudyText* intro(const QString& text, const QWidget* context) {
    auto* t = line(text, studyFont(13), khatmaSubtle(context), "corpusIntro");
    t->setLineHeight(1.6);
    return t;
}

void addMissingNotice(QVBoxLayout* body, const QWidget* context) {
    // A null notice adds no spacing either, so a page with nothing to report keeps its normal
    // gaps.
    if (QWidget* notice = corpusMissingNotice(context)) {
        body->addSpacing(12);
        body->addWidget(notice);
    }
}

void addCredit(StudyPage* page) {
    auto* credit = new CorpusCredit(11, page);
    // The holder exists for the 8 pixels above the credit. The credit starts as a child of the
    // page and moves into the holder when the layout takes it.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(credit);
    page->setFooter(holder);
}

StudySaveButton* saveButton(StudyPlace place) {
    // The place is captured by value, so the button answers from its own copy and does not reach
    // back into the page.
    auto* button = new StudySaveButton([place] { return place; }, 18);
    button->setObjectName(QStringLiteral("corpusSave"));
    return button;
}

// Nobody waits for the mark to be stored. The place is moved into the task, so a caller may pass a
// temporary.
void visit(StudyPlace place) { startDetached(StudyMarks::instance().visit(std::move(place))); }

// Joins the definition, the explanation and the count with blank lines. Absent and empty texts are
// skipped alike, so they leave no stray gap; a chapter with neither gives the count line alone.
QString chapterText(const NahwChapter& chapter) {
    QStringList parts;
    if (chapter.definition && !chapter.definition->isEmpty()) parts.append(*chapter.definition);
    if (chapter.explanation && !chapter.explanation->isEmpty()) parts.append(*chapter.explanation);
    parts.append(QCoreApplication::translate("CorpusScreens", "الشواهد في المصحف: %1")
                     .arg(corpusPlaceCount(chapter.occurrences)));
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace

// ---- roots ----------------------------------------------------------------

CorpusRootsScreen::CorpusRootsScreen(StudyNavigation navigation, QWidget* parent)
    : StudyPage(QCoreApplication::translate("CorpusScreens", "جذور القرآن"), 0, parent),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("corpusRootsScreen"));
    addCredit(this);
    // Theme colours are read while the widgets are built, so a theme change builds header, footer
    // and body anew. The loaded data stays in the members and is not read again.
    setOnThemeChange([this] {
        setHeader(title());
        addCredit(this);
        render();
    });
    render();
    // The lambda captures nothing and gets the page as an argument. Arguments live in the
    // coroutine's frame, while captures would live in the lambda object, which is gone once this
    // statement ends, long before the answer comes.
    startDetached([](QPointer<CorpusRootsScreen> self) -> QCoro::Task<void> {
        const QStringList letters = co_await corpus().rootLetters();
        if (!self) co_return;
        // Set before either branch below, since both end in render(), which shows the notice only
        // after an answer.
        self->m_loaded = true;
        self->m_letters = letters;
        // With no letters there is no first one to pick, but the page must still render to show
        // the notice.
        if (letters.isEmpty()) {
            self->render();
            co_return;
        }
        self->pick(letters.first());
    }(QPointer<CorpusRootsScreen>(this)));
}

void CorpusRootsScreen::pick(const QString& letter) {
    // Set before render(), which checks the matching chip, and before the query, whose answer is
    // compared with it. The roots of the former letter stay in m_roots, so their tiles remain on
    // the page until the new ones arrive.
    m_selected = letter;
    render();
    startDetached([](QPointer<CorpusRootsScreen> self, QString letter) -> QCoro::Task<void> {
        const QList<CorpusRoot> roots = co_await corpus().roots(letter);
        // The answer for a letter the user has since left is dropped.
        if (!self || self->m_selected != letter) co_return;
        // Example: after picking ع and then ك, the answer for ع finds ك selected and stops above;
        // the answer for ك gets here, whichever of the two comes first.
        self->m_roots = roots;
        self->render();
    }(QPointer<CorpusRootsScreen>(this), letter));
}

// Rebuilds the whole body from the members, so it can run at any stage: before the letters are
// known it gives an empty row of chips and an empty grid.
void CorpusRootsScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    column->addWidget(new StudyResumeBanner(QStringLiteral("roots")));
    column->addWidget(
        intro(QCoreApplication::translate("CorpusScreens",
                                          "معجم المواد اللغوية في القرآن: كل جذر وما تفرّع عنه من ألفاظ، ومواضع وروده."),
              this));
    if (m_loaded) addMissingNotice(column, this);
    column->addSpacing(12);
    auto* chips = new BrowseFlow(6, 6);
    chips->setObjectName(QStringLiteral("corpusLetters"));
    for (const QString& letter : m_letters) {
        KitChip* chip = corpusChip(QStringLiteral("corpusLetter"), letter, m_selected == letter, this);
        connect(chip, &QAbstractButton::clicked, this, [this, letter] { pick(letter); });
        chips->addChild(chip);
    }
    column->addWidget(chips);
    column->addSpacing(16);
    QList<QWidget*> tiles;
    for (const CorpusRoot& root : m_roots) {
        // The tile's callback runs long after this loop and perhaps after m_roots has been
        // replaced, so it keeps its own copy of the key.
        const QString key = root.root;
        tiles.append(new CorpusTile(
            key, corpusPlaceCount(root.occurrences), false,
            [this, key] { m_navigation.push(this, new CorpusRootScreen(key, m_navigation)); }, this));
    }
    column->addWidget(new CorpusGrid(tiles, 170));
}

CorpusRootScreen::CorpusRootScreen(QString root, StudyNavigation navigation, QWidget* parent)
    : StudyPage(QCoreApplication::translate("CorpusScreens", "جذر «%1»").arg(root), 0, parent), m_root(std::move(root)),
      m_navigation(std::move(navigation)) {
    // The base class is built before the members, so the title has already read root when m_root
    // takes its contents by move.
    setObjectName(QStringLiteral("corpusRootScreen"));
    const StudyPlace place = StudyPlaces::root(m_root);
    // The place follows from the root's text alone, so the save button is there before any data
    // has loaded.
    setHeader(title(), {saveButton(place)});
    addCredit(this);
    setOnThemeChange([this] {
        setHeader(title(), {saveButton(StudyPlaces::root(m_root))});
        addCredit(this);
        render();
    });
    render();
    startDetached([](QPointer<CorpusRootScreen> self, QString root) -> QCoro::Task<void> {
        // One after another: a failure of one leaves the page without all three.
        std::optional<CorpusRoot> record = co_await corpus().root(root);
        QList<CorpusRootForm> forms = co_await corpus().rootForms(root);
        QList<CorpusPlace> places = co_await corpus().rootPlaces(root);
        // One test after the last read is enough, because the page is not touched between the
        // reads; the results wait in locals until here.
        if (!self) co_return;
        // Recorded once all three reads are done and the page is still open, whether or not a
        // record was found for the root.
        visit(StudyPlaces::root(root));
        self->m_record = std::move(record);
        self->m_forms = std::move(forms);
        self->m_places = std::move(places);
        // Set together with the three results, so the single render() below shows the summary, the
        // forms and the places at once.
        self->m_loaded = true;
        self->render();
    }(QPointer<CorpusRootScreen>(this), m_root));
}

// Filters what is already held: render() picks the matching places from m_places, so no query
// runs. An empty optional shows all places again.
void CorpusRootScreen::selectForm(std::optional<QString> form) {
    m_form = std::move(form);
    render();
}

void CorpusRootScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    if (m_loaded) addMissingNotice(column, this);
    // Without a record, before the answer or for a root that is not found, the summary line is
    // left out.
    if (m_record) {
        // Gives, for 854 places, 750 ayahs and 95 surahs, "ورد في 854 موضعًا · 750 آيةً · 95
        // سورةً". The arg() with three strings fills its markers in one pass, so inserted text is
        // not searched for markers.
        column->addWidget(line(QCoreApplication::translate("CorpusScreens", "ورد في %1 · %2 · %3")
                                   .arg(corpusPlaceCount(m_record->occurrences), corpusAyahCount(m_record->ayahs),
                                        corpusSurahCount(m_record->surahs)),
                               studyFont(14, 700), kCorpusRootsAccent, "corpusSummary"));
        column->addSpacing(12);
    }
    if (!m_forms.isEmpty()) {
        auto* chips = new BrowseFlow(6, 6);
        chips->setObjectName(QStringLiteral("corpusForms"));
        for (const CorpusRootForm& form : m_forms) {
            const QString text = form.first;
            // The label joins the form and its count, as in "عِلْم 5", and formatNumerals() sets
            // the digits. The count is the form's own figure from the repository, not the number
            // of places listed below.
            KitChip* chip = corpusChip(QStringLiteral("corpusForm"),
                                       formatNumerals(text + QLatin1Char(' ') + QString::number(form.second)),
                                       m_form == text, this);
            // Keeps the bare form on the chip, since its label also carries the count.
            chip->setProperty("form", text);
            // Only one form at a time; the selected one's chip clears it.
            connect(chip, &QAbstractButton::clicked, this,
                    [this, text] { selectForm(m_form == text ? std::nullopt : std::optional<QString>(text)); });
            chips->addChild(chip);
        }
        column->addWidget(chips);
    }
    column->addSpacing(16);
    // With no form selected every place passes; otherwise those whose lemma equals the form, in
    // their former order. m_places itself stays whole, so clearing the form brings the rest back.
    QList<CorpusPlace> shown;
    for (const CorpusPlace& place : m_places)
        if (!m_form || place.lemma == m_form) shown.append(place);
    // Each render makes a new list, which starts over with its first batch of cards. A list taken
    // from places() earlier is therefore out of date after a form is selected.
    m_list = new CorpusPlacesList(shown, kCorpusRootsAccent, m_navigation);
    column->addWidget(m_list);
}

// ---- names ----------------------------------------------------------------

CorpusNamesScreen::CorpusNamesScreen(StudyNavigation navigation, QWidget* parent)
    : StudyPage(QCoreApplication::translate("CorpusScreens", "أعلام القرآن"), 0, parent),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("corpusNamesScreen"));
    addCredit(this);
    setOnThemeChange([this] {
        setHeader(title());
        addCredit(this);
        render();
    });
    render();
    startDetached([](QPointer<CorpusNamesScreen> self) -> QCoro::Task<void> {
        QList<CorpusName> names = co_await corpus().names();
        // The names are still in a local here, so a page closed during the read is left without
        // touching its members.
        if (!self) co_return;
        self->m_names = std::move(names);
        self->m_loaded = true;
        self->render();
    }(QPointer<CorpusNamesScreen>(this)));
}

void CorpusNamesScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    column->addWidget(new StudyResumeBanner(QStringLiteral("names")));
    column->addWidget(
        intro(QCoreApplication::translate(
                  "CorpusScreens", "الأسماء الأعلام الواردة في المصحف: الأنبياء والأقوام والأماكن، ومواضع ورودها."),
              this));
    if (m_loaded) addMissingNotice(column, this);
    column->addSpacing(16);
    QList<QWidget*> tiles;
    for (const CorpusName& name : m_names) {
        // The callback copies the whole name, counts and description included, so the name's page
        // can show its heading without a query and reads just the places.
        tiles.append(new CorpusTile(
            name.name, corpusPlaceCount(name.occurrences) + QStringLiteral(" · ") + corpusAyahCount(name.ayahs), true,
            [this, name] { m_navigation.push(this, new CorpusNamePlacesScreen(name, m_navigation)); }, this));
    }
    column->addWidget(new CorpusGrid(tiles, 200, 82));
}

CorpusNamePlacesScreen::CorpusNamePlacesScreen(CorpusName name, StudyNavigation navigation, QWidget* parent)
    : StudyPage(name.name, 0, parent), m_name(std::move(name)), m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("corpusNamePlacesScreen"));
    // Reads m_name, which is set before the constructor's body and not changed afterwards, so the
    // header, the theme handler and the visit all use the same place.
    auto place = [this] { return StudyPlaces::name(int(m_name.id), m_name.name); };
    setHeader(title(), {saveButton(place())});
    addCredit(this);
    setOnThemeChange([this, place] {
        setHeader(title(), {saveButton(place())});
        addCredit(this);
        render();
    });
    // The name is already in hand, so the visit is recorded at once and does not depend on the
    // places being read, unlike on the root's page.
    visit(place());
    render();
    startDetached([](QPointer<CorpusNamePlacesScreen> self, qint64 id) -> QCoro::Task<void> {
        QList<CorpusPlace> places = co_await corpus().namePlaces(id);
        if (!self) co_return;
        self->m_places = std::move(places);
        self->m_loaded = true;
        self->render();
    }(QPointer<CorpusNamePlacesScreen>(this), m_name.id));
}

void CorpusNamePlacesScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    if (m_loaded) addMissingNotice(column, this);
    // The description, if there is one, goes on its own line above the count. A name without one
    // shows the count alone, as in "ورد في 4 مواضع".
    QStringList block;
    if (m_name.description && !m_name.description->isEmpty()) block.append(*m_name.description);
    block.append(QCoreApplication::translate("CorpusScreens", "ورد في %1").arg(corpusPlaceCount(m_name.occurrences)));
    auto* about = line(block.join(QLatin1Char('\n')), studyFont(14, 700), kCorpusNamesAccent, "corpusNameAbout");
    about->setLineHeight(1.6);
    column->addWidget(about);
    column->addSpacing(16);
    m_list = new CorpusPlacesList(m_places, kCorpusNamesAccent, m_navigation);
    column->addWidget(m_list);
}

// A plain frame holding one page at a time: first a spinner, then either the name's page or the
// message that it was not found. It is no StudyPage itself, so the inner page brings its own
// title.
CorpusNameByIdScreen::CorpusNameByIdScreen(qint64 id, StudyNavigation navigation, QWidget* parent)
    : QWidget(parent), m_id(id), m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("corpusNameByIdScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* waiting = new StudyPage(QString());
    waiting->body()->addSpacing(80);
    waiting->body()->addWidget(new GoldSpinner(36), 0, Qt::AlignHCenter);
    showContent(waiting);
    startDetached([](QPointer<CorpusNameByIdScreen> self) -> QCoro::Task<void> {
        // Reads the full list of names and searches it for the id, because the name's page needs
        // the whole record and not just the id.
        const QList<CorpusName> names = co_await corpus().names();
        if (!self) co_return;
        for (const CorpusName& name : names) {
            if (name.id != self->m_id) continue;
            // Building this page also records the visit, so opening a name by its id counts like
            // opening it from the list.
            self->m_found = new CorpusNamePlacesScreen(name, self->m_navigation);
            self->showContent(self->m_found);
            co_return;
        }
        // Reached when no name has the id, which includes an empty list. The notice added below
        // then tells a missing corpus from a name that is merely gone.
        self->m_missing = true;
        auto* gone = new StudyPage(QString());
        gone->body()->addSpacing(80);
        auto* text = new StudyText(QCoreApplication::translate("CorpusScreens", "تعذّر العثور على هذا العَلَم."),
                                   studyFont(14), khatmaSubtle(self), std::nullopt, Qt::AlignHCenter);
        text->setObjectName(QStringLiteral("corpusNameMissing"));
        gone->body()->addWidget(text);
        addMissingNotice(gone->body(), self);
        self->showContent(gone);
    }(QPointer<CorpusNameByIdScreen>(this)));
}

// Replaces the page shown. The old one goes with deleteLater(), so it lives until control returns
// to the event loop, and the layout drops it when it is destroyed. The new one becomes a child of
// this frame through the layout, so callers create it without a parent.
void CorpusNameByIdScreen::showContent(QWidget* content) {
    if (m_content) m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
    content->setFocus();
}

// ---- grammar ----------------------------------------------------------------

NahwChaptersScreen::NahwChaptersScreen(StudyNavigation navigation, QWidget* parent)
    : StudyPage(QCoreApplication::translate("CorpusScreens", "قواعد النحو"), 0, parent),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("nahwChaptersScreen"));
    addCredit(this);
    setOnThemeChange([this] {
        setHeader(title());
        addCredit(this);
        render();
    });
    render();
    startDetached([](QPointer<NahwChaptersScreen> self) -> QCoro::Task<void> {
        QList<NahwChapter> chapters = co_await corpus().nahwChapters();
        if (!self) co_return;
        self->m_chapters = std::move(chapters);
        self->m_loaded = true;
        self->render();
    }(QPointer<NahwChaptersScreen>(this)));
}

void NahwChaptersScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    column->addWidget(new StudyResumeBanner(QStringLiteral("nahw")));
    column->addWidget(
        intro(QCoreApplication::translate(
                  "CorpusScreens", "أبواب النحو مشروحة بشواهدها من كتاب الله، مستخرجة من إعراب المصحف كلمةً كلمة."),
              this));
    if (m_loaded) addMissingNotice(column, this);
    column->addSpacing(16);
    const StudyPalette palette = StudyPalette::of(khatmaIsDark(this));
    for (const NahwChapter& chapter : m_chapters) {
        // The id is all the chapter's page needs, since that page reads the chapter itself.
        const qint64 id = chapter.id;
        auto* card = new StudyTapCard([this, id] { m_navigation.push(this, new NahwChapterScreen(id, m_navigation)); },
                                      palette.card, palette.divider, 12);
        card->setObjectName(QStringLiteral("nahwChapterCard"));
        // The title is drawn by a child text, so the card is given it as its own name for
        // assistive tools.
        card->setAccessibleName(chapter.title);
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(16, 14, 16, 14);
        inside->setSpacing(4);
        inside->addWidget(line(chapter.title, studyFont(17, 800), khatmaFg(this)));
        // An absent and an empty definition are treated alike, leaving the count right under the
        // title.
        if (chapter.definition && !chapter.definition->isEmpty()) {
            auto* definition = line(*chapter.definition, AppTextStyles::bookText(14, 1.7).font(), khatmaSubtle(this));
            definition->setLineHeight(1.7);
            inside->addWidget(definition);
        }
        inside->addWidget(line(corpusPlaceCount(chapter.occurrences), studyFont(12, 700), kCorpusNahwAccent));
        column->addWidget(card);
        column->addSpacing(8);
    }
}

NahwChapterScreen::NahwChapterScreen(qint64 id, StudyNavigation navigation, QWidget* parent)
    : StudyPage(QCoreApplication::translate("CorpusScreens", "قواعد النحو"), 0, parent), m_id(id),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("nahwChapterScreen"));
    addCredit(this);
    // Until the chapter is found there is no title to save under, so the bar has the general title
    // and no save button. It runs again when the chapter arrives and on each theme change.
    auto header = [this] {
        if (!m_chapter) {
            setHeader(QCoreApplication::translate("CorpusScreens", "قواعد النحو"));
            return;
        }
        setHeader(m_chapter->title, {saveButton(StudyPlaces::nahw(int(m_chapter->id), m_chapter->title))});
    };
    setOnThemeChange([this, header] {
        header();
        addCredit(this);
        render();
    });
    render();
    // The header function holds a plain pointer to the page, so it may be called only after the
    // test of self below.
    startDetached([](QPointer<NahwChapterScreen> self, qint64 id, std::function<void()> header) -> QCoro::Task<void> {
        const std::optional<NahwChapter> chapter = co_await corpus().nahwChapter(id);
        // The visit of a found chapter is kept even when the page has gone.
        if (chapter) visit(StudyPlaces::nahw(int(chapter->id), chapter->title));
        if (!self) co_return;
        self->m_chapter = chapter;
        // Set whether or not the chapter was found, so that the notice can appear in both cases.
        self->m_chapterKnown = true;
        header();
        self->render();
    }(QPointer<NahwChapterScreen>(this), m_id, header));
    // The places load beside the chapter, and either may finish first. Places that come early are
    // kept in m_places; render() stops while there is no chapter, and the list is made with them
    // once it arrives.
    loadPage();
}

void NahwChapterScreen::loadPage() {
    // One read at a time, because the offset is the number of places held: a second read started
    // before the first had ended would fetch the same rows again.
    if (m_loading || !m_more) return;
    m_loading = true;
    ++m_pagesAsked;
    startDetached([](QPointer<NahwChapterScreen> self, qint64 id, int offset) -> QCoro::Task<void> {
        QList<CorpusPlace> page;
        // A failed read leaves the page empty and still passes through the steps below: m_loading
        // is cleared, and m_more turns false because 0 is not a full page.
        try {
            page = co_await corpus().nahwPlaces(id, offset);
        } catch (...) {}
        if (!self) co_return;
        // Cleared before the list is touched, since a loader called from append() or render()
        // would otherwise be turned away.
        self->m_loading = false;
        self->m_places.append(page);
        // A full page means there may be more. With pages of 60, a chapter of 61 places gives 60
        // and then 1, while one of exactly 60 needs a second, empty page before this turns false.
        self->m_more = page.size() == QuranCorpusRepository::kPlacesPage;
        if (self->m_list) {
            // The loader is taken away before the last page goes in, so the list has nothing left
            // to ask for.
            if (!self->m_more) self->m_list->setLoader({});
            // Adding to the list in place keeps the cards already built; a full render would start
            // over with the first batch.
            self->m_list->append(page);
        } else {
            self->render();
        }
    }(QPointer<NahwChapterScreen>(this), m_id, int(m_places.size())));
}

void NahwChapterScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    // Forgotten here because the return below may leave the page without a list, and loadPage()
    // chooses between appending and rendering by this pointer.
    m_list = nullptr;
    if (m_chapterKnown) addMissingNotice(column, this);
    if (!m_chapter) return;
    auto* text =
        line(chapterText(*m_chapter), AppTextStyles::bookText(15, 1.8).font(), khatmaFg(this), "nahwChapterText");
    text->setLineHeight(1.8);
    column->addWidget(text);
    column->addSpacing(16);
    QPointer<NahwChapterScreen> self(this);
    CorpusPlacesList::Loader loader;
    // With no loader the list knows there is nothing to fetch. The loader tests the page through a
    // QPointer, as the list keeps the function for later calls.
    if (m_more)
        loader = [self] {
            if (self) self->loadPage();
        };
    // Gets every place read so far, so a theme change keeps the pages already loaded and goes on
    // from there.
    m_list = new CorpusPlacesList(m_places, kCorpusNahwAccent, m_navigation, loader);
    column->addWidget(m_list);
}
