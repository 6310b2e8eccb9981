/*
 * Builds a page for choosing the prayer-times city by location, from the Libyan list or by
 * international search, and keeps it in step with the controller and a CityPickerFlow. build()
 * creates the fixed widgets once and leaves the changing texts and lists empty for refresh() to
 * fill. User actions go to the flow or the controller; their change notices come back through
 * scheduleRefresh(), which gathers them into one refresh() from the event loop. The refresh
 * functions read the current state afresh, and the costly lists are rebuilt only when a key string
 * describing their content changes. The flow must exist for as long as a refresh can run.
 */
#include "features/prayer_times/city_picker/city_picker_screen.h"

#include "core/l10n/arabic_count.h"
#include "core/l10n/bidi_text.h"
#include "core/l10n/numerals.h"
#include "core/prayer/calculation_methods.h"
#include "core/prayer/city_display_formatter.h"
#include "core/services/registry.h"
#include "core/text/arabic_search_normalizer.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/chip_flow.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/route_navigator.h"
#include "features/prayer_times/city_picker/city_picker_parts.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_page.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace city_picker;

namespace {

constexpr int kPaneFadeMs = 220;
// Room for the longest query a search uses, with its marks and the halves of
// characters outside the first plane.
constexpr qsizetype kSearchFieldMaxLength = 4 * kMaxSearchQueryLetters;
constexpr FaGlyph kAutoGlyph = faSolid(0xF601);   // location crosshairs
constexpr FaGlyph kLibyaGlyph = faSolid(0xF5A0);  // map with a pin
constexpr FaGlyph kWorldGlyph = faSolid(0xF57D);  // globe
constexpr FaGlyph kPinGlyph = faSolid(0xF3C5);
constexpr FaGlyph kCheckGlyph = faSolid(0xF00C);
constexpr FaGlyph kWarningGlyph = faSolid(0xF071);

// The order of the mode cards from top to bottom; refreshModes() and showPane() walk the same
// list.
const CitySelectionMode kModes[] = {CitySelectionMode::automatic, CitySelectionMode::libyaManual,
                                    CitySelectionMode::internationalManual};

// The enum value doubles as the index into m_modeCards and m_panes, so each mode needs its own
// value within the bounds of both. A new mode also needs a card and a pane, or those slots are
// used unfilled.
int indexOf(CitySelectionMode mode) { return static_cast<int>(mode); }

// No city counts as not Libyan, and the code is compared without regard to case, so "ly" passes
// too.
bool isLibyan(const std::optional<CityModel>& city) { return city && city->countryCode.toUpper() == "LY"; }

QColor muted(const QWidget* w) { return AppColors::mutedText(w); }

QLabel* mutedLabel(const QString& text, int size, QWidget* parent = nullptr) {
    QLabel* l = makeLabel(text, size, QFont::Normal, parent);
    setTextColour(l, muted(parent));
    return l;
}

// A sentence of the Arabic page that may open with a Latin name ("MUIS. الفجر
// 20°…", "Diyanet."): a leading right-to-left mark sets the paragraph's
// direction, so it starts at the right like the rest; a wholly Latin one is
// isolated so its full stop stays after it.
QString rightToLeftParagraph(const QString& text) {
    // One strongly right-to-left letter is enough. DirAL covers Arabic letters and DirR other
    // right-to-left scripts; digits, spaces and punctuation have neither class, so "20°" alone
    // does not make a text Arabic.
    const bool arabic = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.direction() == QChar::DirAL || c.direction() == QChar::DirR;
    });
    return QChar(0x200F) + (arabic ? rtlSentence(text) : isolated(text));
}

// A label whose text runs in its own direction while it stays at the
// start of the right-to-left page.
void setOwnDirection(QLabel* label, const QString& text) {
    label->setText(text);
    label->setLayoutDirection(CityDisplayFormatter::directionFor(text));
    // In a right-to-left label Qt mirrors AlignRight to the left side. AlignAbsolute switches that
    // off, so Arabic and Latin names both sit at the right edge whichever direction the line above
    // has set.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
}

FaIcon* icon(FaGlyph glyph, qreal size, const QColor& color, QWidget* parent = nullptr) {
    auto* i = new FaIcon(glyph, size, color, parent);
    return i;
}

// A section card: title, muted description, then its content.
Card* sectionCard(const QString& title, const QString& description, QWidget* content, const QString& name) {
    // Created without a parent, like the content passed in. Adding the content to the column hands
    // it to the card, and build() later hands the card to the page.
    auto* card = new Card;
    card->setObjectName(name);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    column->addWidget(makeLabel(title, 18, QFont::Bold, card));
    column->addSpacing(6);
    column->addWidget(mutedLabel(description, 13, card));
    column->addSpacing(16);
    column->addWidget(content);
    return card;
}

// The quick suggestions: a heading and a row of chips.
QWidget* suggestions(const QString& heading, const QStringList& texts, std::function<void(const QString&)> choose) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(8);
    column->addWidget(mutedLabel(heading, 12, box));
    auto* flow = new ChipFlow(box);
    QList<QWidget*> chips;
    for (const QString& t : texts) {
        // The chip keeps its own copies of the callback and the text, since both must outlive this
        // function and the loop.
        auto* chip = new Chip(t, false, [choose, t] { choose(t); });
        chip->setObjectName(QStringLiteral("suggestion:") + t);
        chips.append(chip);
    }
    flow->setChips(chips);
    column->addWidget(flow);
    return box;
}

// The inner results card: title, summary line and a host for the content.
Card* resultsCard(QLabel*& title, QLabel*& summary, QVBoxLayout*& host, const QString& name) {
    // The three reference parameters are outputs: the caller passes its member pointers and gets
    // them set to the labels and the layout made here. The card owns all three, so the pointers
    // are valid only while it lives.
    auto* card = new Card;
    card->setObjectName(name);
    card->setRadius(16);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    title = makeLabel(QString(), 15, QFont::Bold, card);
    title->setObjectName(QStringLiteral("resultsTitle"));
    summary = mutedLabel(QString(), 12, card);
    summary->setObjectName(QStringLiteral("resultsSummary"));
    column->addWidget(title);
    column->addSpacing(4);
    column->addWidget(summary);
    column->addSpacing(12);
    host = new QVBoxLayout;
    host->setContentsMargins(0, 0, 0, 0);
    column->addLayout(host);
    return card;
}

// Swaps the single widget held by a results host. current is empty on the first call, so there is
// nothing to remove then; being a QPointer, it also turns null if the widget is destroyed
// elsewhere.
void replaceContent(QVBoxLayout* host, QPointer<QWidget>& current, QWidget* next) {
    if (current) {
        host->removeWidget(current);
        // deleteLater() leaves the old view alive until the event loop runs, so it is hidden now
        // to avoid showing beside its successor. Deferring the deletion also spares a tile whose
        // handler may still be on the stack.
        current->hide();
        current->deleteLater();
    }
    host->addWidget(next);
    current = next;
}

// "6 نتائج مطابقة لـ "لندن"." The query keeps its own direction inside
// the sentence, whatever script it is typed in.
QString matchSummary(int count, const QString& query) {
    // The forms for none, one and two spell the count in words and have no %1; the others take the
    // number. The table is static, so it is built on the first call and reused.
    static const ArabicCounted results{QStringLiteral("لا نتائج مطابقة"),  QStringLiteral("نتيجة واحدة مطابقة"),
                                       QStringLiteral("نتيجتان مطابقتان"), QStringLiteral("%1 نتائج مطابقة"),
                                       QStringLiteral("%1 نتيجة مطابقة"),  QStringLiteral("%1 نتيجة مطابقة")};
    return arabicCount(count, results) + QStringLiteral(" لـ \"") + isolated(query) + QStringLiteral("\".");
}

// Takes the size of the whole ready list, not of a filtered one; the closing words are appended to
// whichever form the count selects.
QString libyanCountSummary(int count) {
    static const ArabicCounted cities{
        QStringLiteral("لا مدن ليبية جاهزة"),      QStringLiteral("مدينة ليبية واحدة جاهزة"),
        QStringLiteral("مدينتان ليبيتان جاهزتان"), QStringLiteral("%1 مدن ليبية جاهزة"),
        QStringLiteral("%1 مدينة ليبية جاهزة"),    QStringLiteral("%1 مدينة ليبية جاهزة")};
    return arabicCount(count, cities) + QStringLiteral(" للاختيار.");
}

}  // namespace

// The constructor for normal use: it takes the controller from the registry, which must already
// hold one, and passes empty lists and no timer on to the other constructor.
CityPickerScreen::CityPickerScreen(QWidget* parent)
    : CityPickerScreen(Registry::instance().find<PrayerTimesController>(), {}, nullptr, parent) {}

CityPickerScreen::CityPickerScreen(PrayerTimesController& controller, CityPickerFlow::Lists lists,
                                   std::unique_ptr<QuietTimer> timer, QWidget* parent)
    : QWidget(parent), m_controller(controller),
      m_flow(std::make_unique<CityPickerFlow>(controller, std::move(lists), std::move(timer))) {
    setObjectName(QStringLiteral("cityPickerScreen"));
    // Arabic only, whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    // Must run before the first refresh(), which writes straight into the labels, cards and panes
    // created here without testing for null.
    build();

    QPointer<CityPickerScreen> self(this);
    connect(m_flow.get(), &CityPickerFlow::changed, this, &CityPickerScreen::scheduleRefresh);
    connect(m_flow.get(), &CityPickerFlow::closeRequested, this, [this] { RouteNavigator::maybePop(this); });
    connect(m_flow.get(), &CityPickerFlow::noticeRaised, this, [this](CityPickerFlow::Notice notice) {
        // A failed load of the Libyan cities gets the warning glyph; other notices get the pin.
        AppToast::show(this, CityPickerFlow::noticeText(notice),
                       notice == CityPickerFlow::Notice::libyanCitiesFailed ? kWarningGlyph : kPinGlyph);
    });
    // The generic parameter lets one lambda serve observables of different value types; the value
    // is ignored because refresh() reads the state itself. These are not Qt connections with a
    // context object, so the lambda checks through the QPointer that the page still exists.
    auto later = [self](const auto&) {
        if (self) self->scheduleRefresh();
    };
    m_subscriptions.push_back(m_controller.selectedCity.subscribe(later));
    m_subscriptions.push_back(m_controller.isLocationAuto.subscribe(later));
    m_subscriptions.push_back(m_controller.calculationMethod.subscribe(later));
    m_subscriptions.push_back(m_controller.isDetectingLocation.subscribe(later));
    // Fills the page directly instead of queueing, so it has content and a visible pane from the
    // start. The flow is started last, when its signals are connected and there are widgets to
    // receive their effects.
    refresh();
    m_flow->start();
}

CityPickerScreen::~CityPickerScreen() {
    // The subscriptions lead to refresh(), which reads m_flow, so they are let go before the flow
    // is destroyed.
    m_subscriptions.clear();
    // The flow goes first so that no late answer reaches a half-destroyed page.
    m_flow.reset();
}

// Lays out the page from top to bottom: current setting, mode cards, then one pane per mode.
// Labels created with an empty string here are those whose text depends on state. It is meant to
// run once, as it stores the pointers the refresh functions use.
void CityPickerScreen::build() {
    auto* intro = mutedLabel(
        QCoreApplication::translate("CityPickerScreen",
                                    "اختر المسار الأنسب لك: تلقائي بالموقع، يدوي داخل ليبيا، أو يدوي خارج ليبيا مع "
                                    "طريقة الحساب المفضلة."),
        14);
    intro->setObjectName(QStringLiteral("cityPickerIntro"));

    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(16);

    // ----- current-setting card
    auto* hero = new Card(section);
    hero->setObjectName(QStringLiteral("currentCityHero"));
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setContentsMargins(20, 18, 20, 20);
    heroColumn->setSpacing(0);
    // Left empty here; refreshHero() replaces its chips on each pass.
    m_heroChips = new ChipFlow(hero);
    m_heroChips->setObjectName(QStringLiteral("heroChips"));
    heroColumn->addWidget(m_heroChips);
    heroColumn->addSpacing(16);
    heroColumn->addWidget(mutedLabel(QCoreApplication::translate("CityPickerScreen", "الإعداد الحالي"), 12, hero));
    heroColumn->addSpacing(4);
    m_heroName = makeLabel(QString(), 28, QFont::ExtraBold, hero);
    m_heroName->setObjectName(QStringLiteral("heroName"));
    heroColumn->addWidget(m_heroName);
    heroColumn->addSpacing(6);
    m_heroSubtitle = mutedLabel(QString(), 13, hero);
    m_heroSubtitle->setObjectName(QStringLiteral("heroSubtitle"));
    heroColumn->addWidget(m_heroSubtitle);
    column->addWidget(hero);

    // ----- mode cards
    auto* modes = new QWidget(section);
    auto* modesColumn = new QVBoxLayout(modes);
    modesColumn->setContentsMargins(0, 0, 0, 0);
    modesColumn->setSpacing(10);
    modesColumn->addWidget(
        makeLabel(QCoreApplication::translate("CityPickerScreen", "كيف تريد ضبط المدينة؟"), 16, QFont::Bold, modes));
    for (CitySelectionMode mode : kModes) {
        QPointer<CityPickerScreen> self(this);
        auto* card = new PressableCard([self, mode] {
            if (!self) return;
            // Leaves the search field so its caret does not linger.
            if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) field->clearFocus();
            // The handler only tells the flow. The gold border and the visible pane follow when
            // refresh() reads effectiveMode(), so the card is not marked here.
            self->m_flow->setMode(mode);
        });
        card->setObjectName(QStringLiteral("modeCard%1").arg(indexOf(mode)));
        card->setAccessibleName(city_picker_text::modeTitle(mode));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(14);
        const FaGlyph glyph = mode == CitySelectionMode::automatic     ? kAutoGlyph
                              : mode == CitySelectionMode::libyaManual ? kLibyaGlyph
                                                                       : kWorldGlyph;
        row->addWidget(icon(glyph, 20, QColor::fromRgba(AppColors::kAccentGold), card), 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(4);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(8);
        titleLine->addWidget(makeLabel(city_picker_text::modeTitle(mode), 15, QFont::Bold, card), 1);
        // Each card gets a badge at build time, and refreshModes() shows or hides it, so the cards
        // never need rebuilding.
        auto* badge = new Chip(QCoreApplication::translate("CityPickerScreen", "المستخدم الآن"), true, {}, card);
        badge->setObjectName(QStringLiteral("inUseBadge"));
        titleLine->addWidget(badge, 0, Qt::AlignVCenter);
        text->addLayout(titleLine);
        text->addWidget(mutedLabel(city_picker_text::modeDescription(mode), 13, card));
        row->addLayout(text, 1);
        modesColumn->addWidget(card);
        // Stored by mode and not by creation order, which keeps refreshModes() right even if
        // kModes is reordered.
        m_modeCards[indexOf(mode)] = {card, badge};
    }
    column->addWidget(modes);

    // ----- automatic pane
    {
        auto* content = new QWidget;
        auto* c = new QVBoxLayout(content);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(14);
        auto* banner = new Card(content);
        banner->setRadius(14);
        // Used for its gold look alone; this banner stays selected and cannot be pressed.
        banner->setSelected(true);
        auto* b = new QVBoxLayout(banner);
        b->setContentsMargins(14, 12, 14, 12);
        b->setSpacing(4);
        auto* bannerHead = makeLabel(QCoreApplication::translate("CityPickerScreen", "المدينة التي سيُعتمد عليها"), 13,
                                     QFont::Bold, banner);
        setTextColour(bannerHead, AppColors::accentInk(banner));
        b->addWidget(bannerHead);
        m_autoBannerText = makeLabel(QString(), 14, QFont::Medium, banner);
        m_autoBannerText->setObjectName(QStringLiteral("autoBannerText"));
        b->addWidget(m_autoBannerText);
        c->addWidget(banner);
        m_detectButton = new QPushButton(content);
        m_detectButton->setObjectName(QStringLiteral("detectButton"));
        m_detectButton->setMinimumHeight(48);
        m_detectButton->setCursor(Qt::PointingHandCursor);
        auto* buttonRow = new QHBoxLayout(m_detectButton);
        buttonRow->setContentsMargins(12, 0, 12, 0);
        m_detectRing = new BusyRing(18, m_detectButton);
        buttonRow->addStretch(1);
        buttonRow->addWidget(m_detectRing);
        buttonRow->addStretch(1);
        QPointer<CityPickerScreen> self(this);
        // The detection runs detached, so the click returns at once. The button's text, enabled
        // state and ring are set in refreshPanes() from isDetectingLocation, not by this handler.
        connect(m_detectButton, &QPushButton::clicked, this, [self] {
            if (self) startDetached(self->m_flow->applyAutoDetect());
        });
        c->addWidget(m_detectButton);
        m_panes[indexOf(CitySelectionMode::automatic)] =
            sectionCard(QCoreApplication::translate("CityPickerScreen", "التحديد التلقائي"),
                        QCoreApplication::translate(
                            "CityPickerScreen",
                            "هذا المسار مناسب إذا أردت أن يقترح التطبيق أقرب مدينة اعتماداً على موقعك الحالي بدل "
                            "الاختيار اليدوي."),
                        content, QStringLiteral("autoDetectPane"));
    }

    // ----- Libyan pane
    {
        auto* content = new QWidget;
        auto* c = new QVBoxLayout(content);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(0);
        m_libyaField = new SearchStage(
            QCoreApplication::translate("CityPickerScreen", "ابحث عن مدينة ليبية..."),
            [this] { m_flow->clearLibyaQuery(); }, content);
        m_libyaField->setObjectName(QStringLiteral("libyaSearch"));
        // A long paste stops here, before the field lays it all out.
        m_libyaField->setMaxLength(int(kSearchFieldMaxLength));
        // textEdited fires for the user's own changes and not for text set in code. Suggestions
        // and the clear button therefore tell the flow themselves, and a query is not reported
        // twice.
        connect(m_libyaField, &QLineEdit::textEdited, this, [this](const QString& t) { m_flow->setLibyaQuery(t); });
        c->addWidget(m_libyaField);
        m_libyaSuggestions = suggestions(
            QCoreApplication::translate("CityPickerScreen", "اختصارات سريعة"),
            {QStringLiteral("طرابلس"), QStringLiteral("بنغازي"), QStringLiteral("مصراتة"), QStringLiteral("سبها")},
            [this](const QString& t) { chooseSuggestion(CitySelectionMode::libyaManual, t); });
        c->addWidget(m_libyaSuggestions);
        c->addSpacing(14);
        // Fills the three Libyan results members, which refreshLibyaResults() uses from then on.
        c->addWidget(resultsCard(m_libyaResultsTitle, m_libyaResultsSummary, m_libyaResultsHost,
                                 QStringLiteral("libyaResults")));
        m_panes[indexOf(CitySelectionMode::libyaManual)] =
            sectionCard(QCoreApplication::translate("CityPickerScreen", "مدن ليبيا"),
                        QCoreApplication::translate("CityPickerScreen",
                                                    "المواقيت داخل ليبيا تُحسب من موقع المدينة المختارة، لذلك يكفي "
                                                    "اختيار المدينة المناسبة."),
                        content, QStringLiteral("libyaCitiesPane"));
    }

    // ----- international pane
    {
        auto* content = new QWidget;
        auto* c = new QVBoxLayout(content);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(0);
        // The method choice sits in this pane alone, above the search. Its list is still empty at
        // this point and is filled by refreshMethods().
        c->addWidget(buildMethodPanel());
        c->addSpacing(18);
        m_intlField = new SearchStage(
            QCoreApplication::translate("CityPickerScreen", "ابحث عن مدينة أو رمز بلد..."),
            [this] { m_flow->clearIntlQuery(); }, content);
        m_intlField->setObjectName(QStringLiteral("intlSearch"));
        m_intlField->setMaxLength(int(kSearchFieldMaxLength));
        // Goes to a different entry point of the flow than the Libyan field: results here are read
        // back from intlResults(), and isSearching() tells when they are still on their way.
        connect(m_intlField, &QLineEdit::textEdited, this,
                [this](const QString& t) { m_flow->handleIntlQueryChanged(t); });
        c->addWidget(m_intlField);
        m_intlSuggestions =
            suggestions(QCoreApplication::translate("CityPickerScreen", "اقتراحات سريعة"),
                        {QStringLiteral("EG"), QStringLiteral("TR"), QStringLiteral("SA"), QStringLiteral("TN"),
                         QStringLiteral("US")},
                        [this](const QString& t) { chooseSuggestion(CitySelectionMode::internationalManual, t); });
        c->addWidget(m_intlSuggestions);
        c->addSpacing(14);
        c->addWidget(
            resultsCard(m_intlResultsTitle, m_intlResultsSummary, m_intlResultsHost, QStringLiteral("intlResults")));
        m_panes[indexOf(CitySelectionMode::internationalManual)] = sectionCard(
            QCoreApplication::translate("CityPickerScreen", "مدن خارج ليبيا"),
            QCoreApplication::translate(
                "CityPickerScreen", "هنا تختار المدينة يدوياً مع طريقة الحساب المفضلة لديك، حتى يبقى الإعداد الخارجي "
                                    "واضحاً ومتكاملاً في مكان واحد."),
            content, QStringLiteral("internationalCitiesPane"));
    }
    // A child hidden explicitly stays hidden when its parent is shown, so no pane appears until
    // showPane() picks one.
    for (QWidget* pane : m_panes) {
        pane->hide();
        column->addWidget(pane);
    }

    m_page =
        new SettingsPage(QCoreApplication::translate("CityPickerScreen", "اختيار المدينة"), {intro, section}, 32, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
}

// Builds the heading, the note and an empty list container; the tiles come from refreshMethods()
// because they depend on the chosen method.
QWidget* CityPickerScreen::buildMethodPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("calculationMethodPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        makeLabel(QCoreApplication::translate("CityPickerScreen", "طريقة الحساب المفضلة"), 15, QFont::Bold, panel));
    column->addSpacing(4);
    column->addWidget(mutedLabel(
        QCoreApplication::translate("CityPickerScreen",
                                    "هذا الإعداد يُحفظ مع مسار المدن خارج ليبيا حتى تبقى تفضيلاتك الخارجية منظمة "
                                    "وواضحة."),
        12, panel));
    column->addSpacing(12);
    m_methodList = new QWidget(panel);
    // Has to stay a QVBoxLayout, because refreshMethods() casts the container's layout to that
    // type without a check.
    auto* list = new QVBoxLayout(m_methodList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    column->addWidget(m_methodList);
    return panel;
}

void CityPickerScreen::refreshMethods() {
    // Takes the id from the option that byId() returns, so it is comparable with the ids of the
    // options in the loop below.
    const QString current = CalculationMethods::byId(m_controller.calculationMethod.value()).id;
    // Without this return, any unrelated state change would recreate the tiles and take the
    // keyboard focus away from the one in use.
    if (current == m_methodsKey) return;
    m_methodsKey = current;
    auto* list = static_cast<QVBoxLayout*>(m_methodList->layout());
    // takeAt() hands over the layout item but not its widget, so the two are released separately.
    // Taking index 0 until null empties the layout without index shifts. The widget is deleted
    // later in case one of its events is still being handled.
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const CalculationMethodOption& option : CalculationMethods::all()) {
        const bool selected = option.id == current;
        QPointer<CityPickerScreen> self(this);
        const QString id = option.id;
        // The id is captured by value because the tile outlives the loop. Pressing does not mark
        // the tile; the change of calculationMethod brings a refresh, the id then differs from
        // m_methodsKey, and the list is rebuilt with the new mark.
        auto* tile = new PressableCard([self, id] {
            if (self) startDetached(self->m_controller.setCalculationMethod(id));
        });
        tile->setObjectName(QStringLiteral("method:") + option.id);
        tile->setRadius(14);
        tile->setSelected(selected);
        tile->setAccessibleName(option.label);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
        auto* marker =
            new FaIcon(selected ? faSolid(0xF058) : faRegular(0xF111), 18, selected ? gold : muted(tile), tile);
        row->addWidget(marker, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(makeLabel(option.label, 14, selected ? QFont::Bold : QFont::DemiBold, tile));
        auto* idLabel = mutedLabel(option.id, 11, tile);
        // Keeps the id reading from left to right within the right-to-left tile.
        idLabel->setLayoutDirection(Qt::LeftToRight);
        line->addWidget(idLabel);
        line->addStretch(1);
        text->addLayout(line);
        auto* description = mutedLabel(rightToLeftParagraph(option.description), 12, tile);
        description->setObjectName(QStringLiteral("methodDescription"));
        text->addWidget(description);
        row->addLayout(text, 1);
        list->addWidget(tile);
    }
}

// Makes one tile per city in the order given. The selection is read once and drawn into the tiles,
// which is why both callers include the selected id in their rebuild key. The list has no parent
// until replaceContent() adds it.
QWidget* CityPickerScreen::buildCityList(const QList<CityModel>& cities) {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("cityList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const std::optional<CityModel>& selected = m_controller.selectedCity.value();
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    for (const CityModel& city : cities) {
        // Compared by id; with no selected city, no tile is marked.
        const bool isSelected = selected && selected->id == city.id;
        QPointer<CityPickerScreen> self(this);
        // The city is copied into the handler, since the tile stays on the page after the caller's
        // list is gone: refreshLibyaResults() passes a local one.
        auto* tile = new PressableCard([self, city] {
            if (self) startDetached(self->m_flow->applyManualCity(city));
        });
        tile->setObjectName(QStringLiteral("city:") + city.cityCode);
        tile->setRadius(14);
        tile->setSelected(isSelected);
        const QString name = CityDisplayFormatter::primaryLabel(city);
        tile->setAccessibleName(name);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        // A small Card serves as the frame of the icon, so it takes the same gold border as the
        // tile when selected.
        auto* mark = new Card(tile);
        mark->setRadius(10);
        mark->setFixedSize(36, 36);
        mark->setSelected(isSelected);
        auto* markLayout = new QVBoxLayout(mark);
        markLayout->setContentsMargins(0, 0, 0, 0);
        markLayout->addWidget(icon(isSelected ? kCheckGlyph : kPinGlyph, 15, isSelected ? gold : muted(tile), mark), 0,
                              Qt::AlignCenter);
        row->addWidget(mark);
        auto* nameLabel = makeLabel(QString(), 15, QFont::DemiBold, tile);
        nameLabel->setObjectName(QStringLiteral("cityName"));
        // Sets the text too, so the label above is created empty; the name's own direction decides
        // how it runs.
        setOwnDirection(nameLabel, name);
        row->addWidget(nameLabel, 1);
        if (isSelected)
            row->addWidget(new Chip(QCoreApplication::translate("CityPickerScreen", "المعتمدة الآن"), true, {}, tile));
        row->addWidget(new Chip(CityDisplayFormatter::countryLabel(city), false, {}, tile));
        column->addWidget(tile);
    }
    return list;
}

// Both steps are needed: putText() changes only the field, because it does not emit textEdited,
// and the second call gives the flow the query. Any mode other than libyaManual goes to the
// international field.
void CityPickerScreen::chooseSuggestion(CitySelectionMode pane, const QString& text) {
    if (pane == CitySelectionMode::libyaManual) {
        m_libyaField->putText(text);
        m_flow->setLibyaQuery(text);
    } else {
        m_intlField->putText(text);
        m_flow->handleIntlQueryChanged(text);
    }
}

// The pane on screen now, which can lag behind the flow's mode until the queued refresh has run.
QWidget* CityPickerScreen::currentPane() const { return m_panes[indexOf(m_shownMode)]; }

PressableCard* CityPickerScreen::modeCard(CitySelectionMode mode) const { return m_modeCards[indexOf(mode)].card; }

void CityPickerScreen::scheduleRefresh() {
    // Waits for the event loop: a tile whose press changed the state is not
    // deleted under its own handler, and several changes refresh once.
    if (m_refreshQueued) return;
    // Three changes in one pass of the event loop queue one refresh: the first sets the flag and
    // the other two return above.
    m_refreshQueued = true;
    QPointer<CityPickerScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Cleared before refresh(), so a change raised while refreshing queues another pass
        // instead of being lost.
        self->m_refreshQueued = false;
        self->refresh();
    });
}

// Takes no arguments and can be called at any time after build(): each part reads the flow and the
// controller itself, so it does not matter which change caused the call.
void CityPickerScreen::refresh() {
    refreshHero();
    refreshModes();
    refreshPanes();
}

void CityPickerScreen::refreshHero() {
    const std::optional<CityModel>& city = m_controller.selectedCity.value();
    const CitySelectionMode mode = m_flow->modeFromState();
    // Without a city there is nothing to derive a label from, so the method stays empty. The chip
    // below is skipped in that case, and the subtitle receives the empty text.
    const QString method =
        city ? city_picker_text::methodLabel(m_controller.calculationMethod.value(), *city) : QString();
    QList<QWidget*> chips;
    chips.append(new Chip(city_picker_text::modeTitle(mode), true));
    chips.append(
        new Chip(city_picker_text::libyanCountChip(m_flow->isLoadingLibyan(), m_flow->libyanCities().size()), false));
    // The method is shown just for a city outside Libya. With a Libyan city or none there are two
    // chips, heroChip0 and heroChip1; a foreign city adds heroChip2.
    if (city && !isLibyan(city)) chips.append(new Chip(method, false));
    for (int i = 0; i < chips.size(); ++i) chips[i]->setObjectName(QStringLiteral("heroChip%1").arg(i));
    m_heroChips->setChips(chips);
    setOwnDirection(m_heroName, city_picker_text::cityTitle(city));
    m_heroSubtitle->setText(city_picker_text::subtitleForCity(mode, city, method));
}

// Two different questions: the gold border marks the mode whose pane is being viewed, the badge
// the mode that the saved state stands for. They can sit on different cards while the user looks
// around without having chosen a city.
void CityPickerScreen::refreshModes() {
    const CitySelectionMode effective = m_flow->effectiveMode();
    const CitySelectionMode fromState = m_flow->modeFromState();
    for (CitySelectionMode mode : kModes) {
        const ModeCard& card = m_modeCards[indexOf(mode)];
        card.card->setSelected(mode == effective);
        card.badge->setVisible(mode == fromState);
    }
}

void CityPickerScreen::refreshPanes() {
    const std::optional<CityModel>& city = m_controller.selectedCity.value();
    m_autoBannerText->setText(
        city ? CityDisplayFormatter::primaryLabel(*city) + QStringLiteral(" • ") +
                   CityDisplayFormatter::countryLabel(*city)
             : QCoreApplication::translate("CityPickerScreen", "سيتم استخدام أقرب مدينة بعد اكتشاف موقعك."));
    const bool detecting = m_controller.isDetectingLocation.value();
    m_detectButton->setText(detecting ? QCoreApplication::translate("CityPickerScreen", "جارٍ تحديد الموقع...")
                                      : QCoreApplication::translate("CityPickerScreen", "اكتشف أقرب مدينة الآن"));
    // Disabled while a detection runs, so that a second click cannot start another one.
    m_detectButton->setEnabled(!detecting);
    m_detectRing->setVisible(detecting);

    refreshLibyaResults();
    refreshMethods();
    refreshIntlResults();
    // m_paneShown is still false on the first pass, so the opening pane appears without a fade;
    // later mode changes animate.
    showPane(m_flow->effectiveMode(), m_paneShown);
}

void CityPickerScreen::refreshLibyaResults() {
    // Trimmed, so a query of spaces alone counts as empty and keeps the suggestions visible.
    const QString q = m_flow->libyaQuery().trimmed();
    const QList<CityModel> filtered = m_flow->filteredLibyanCities();
    m_libyaSuggestions->setVisible(q.isEmpty());
    m_libyaResultsTitle->setText(q.isEmpty() ? QCoreApplication::translate("CityPickerScreen", "كل المدن المتاحة")
                                             : QCoreApplication::translate("CityPickerScreen", "نتائج البحث"));
    // Title and summary are set before the key check below because they depend on the query, which
    // the key leaves out. Two queries matching the same cities change the summary but keep the
    // tiles.
    m_libyaResultsSummary->setText(q.isEmpty() ? libyanCountSummary(int(m_flow->libyanCities().size()))
                                               : matchSummary(int(filtered.size()), q));

    // Rebuilt only when what it lists changes.
    QString key = m_flow->isLoadingLibyan() ? QStringLiteral("loading") : QStringLiteral("list");
    const auto& selected = m_controller.selectedCity.value();
    // With city 12 selected and cities 12 and 15 listed, the key is "list|12,12,15"; with none
    // selected it is "list|-1,12,15". The selected id belongs in it because the tiles draw the
    // selection, so a new choice must rebuild an otherwise equal list.
    key += QLatin1Char('|') + QString::number(selected ? selected->id : -1);
    for (const CityModel& c : filtered) key += QLatin1Char(',') + QString::number(c.id);
    // The second test covers the case where there is no view yet or it has been destroyed; an
    // equal key must not leave the host empty then.
    if (key == m_libyaResultsKey && m_libyaResults) return;
    m_libyaResultsKey = key;
    QWidget* next;
    // Loading is tested before emptiness, otherwise a list that has not arrived yet would be
    // announced as having no results.
    if (m_flow->isLoadingLibyan())
        next = centeredBusy();
    else if (filtered.isEmpty())
        next = emptyState(QCoreApplication::translate("CityPickerScreen", "لا توجد نتائج"),
                          QCoreApplication::translate(
                              "CityPickerScreen", "جرّب كتابة اسم المدينة بشكل أقرب أو استخدم أحد الاختصارات السريعة."));
    else
        next = buildCityList(filtered);
    replaceContent(m_libyaResultsHost, m_libyaResults, next);
}

// Works like refreshLibyaResults() with one more state: an empty query shows a prompt to search
// instead of a full list.
void CityPickerScreen::refreshIntlResults() {
    const QString q = m_flow->intlQuery().trimmed();
    const QList<CityModel>& results = m_flow->intlResults();
    m_intlSuggestions->setVisible(q.isEmpty());
    m_intlResultsTitle->setText(q.isEmpty() ? QCoreApplication::translate("CityPickerScreen", "ابدأ البحث")
                                            : QCoreApplication::translate("CityPickerScreen", "نتائج البحث"));
    m_intlResultsSummary->setText(
        q.isEmpty() ? QCoreApplication::translate(
                          "CityPickerScreen", "يمكنك كتابة اسم المدينة بالعربية أو استخدام رمز البلد مثل EG و TR و SA.")
                    : matchSummary(int(results.size()), q));

    const QString methodLabel = CalculationMethods::byId(m_controller.calculationMethod.value()).label;
    QString key;
    // The branches follow the same order as those that choose the view below, and have to stay
    // that way, or a view could be kept under a key meant for another.
    if (m_flow->isSearching())
        key = QStringLiteral("searching");
    else if (q.isEmpty())
        key = QStringLiteral("idle|") + methodLabel;
    else {
        const auto& selected = m_controller.selectedCity.value();
        // No selection and no matches give "list|-1", so one failed query after another keeps the
        // same empty view.
        key = QStringLiteral("list|") + QString::number(selected ? selected->id : -1);
        for (const CityModel& c : results) key += QLatin1Char(',') + QString::number(c.id);
    }
    if (key == m_intlResultsKey && m_intlResults) return;
    m_intlResultsKey = key;
    QWidget* next;
    if (m_flow->isSearching())
        next = centeredBusy();
    else if (q.isEmpty())
        next = emptyState(
            QCoreApplication::translate("CityPickerScreen", "اختر طريقة الحساب ثم ابحث"),
            QCoreApplication::translate("CityPickerScreen",
                                        "الطريقة المحددة الآن هي %1. بعد ذلك ابحث عن المدينة الخارجية المناسبة لك.")
                .arg(methodLabel));
    else if (results.isEmpty())
        next = emptyState(QCoreApplication::translate("CityPickerScreen", "لا توجد نتائج"),
                          QCoreApplication::translate(
                              "CityPickerScreen", "جرّب اسم المدينة بالعربية أو رمز البلد مباشرةً مثل EG أو TR أو SA."));
    else
        next = buildCityList(results);
    replaceContent(m_intlResultsHost, m_intlResults, next);
}

// Makes one pane visible and hides the others. A call for the pane already shown returns at once,
// so repeated refreshes do not restart the fade.
void CityPickerScreen::showPane(CitySelectionMode mode, bool animate) {
    if (m_paneShown && mode == m_shownMode) return;
    // Worked out before the two members are overwritten below; afterwards the old mode is lost and
    // a first showing could not be told from a switch.
    const bool changed = m_paneShown && mode != m_shownMode;
    m_shownMode = mode;
    m_paneShown = true;
    for (CitySelectionMode m : kModes) m_panes[indexOf(m)]->setVisible(m == mode);
    if (!animate || !changed) return;
    QWidget* pane = m_panes[indexOf(mode)];
    auto* effect = new QGraphicsOpacityEffect(pane);
    // The pane takes ownership of the effect and deletes one it already had. The animation is a
    // child of the pane, so neither outlives it.
    pane->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", pane);
    fade->setDuration(kPaneFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QPointer<QWidget> target(pane);
    connect(fade, &QPropertyAnimation::finished, pane, [target] {
        // Removing the effect also deletes it. At full opacity it changes nothing visible, but the
        // pane would go on being drawn through it.
        if (target) target->setGraphicsEffect(nullptr);
    });
    // The animation deletes itself when it stops, so switching panes often does not pile up
    // finished ones.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
