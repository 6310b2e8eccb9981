/*
 * Shows one hadith as a scrolling page with a bar floating over its end, and lets the user move to
 * its neighbours, save, copy, share and adjust the reading settings. The header and column are
 * thrown away and built again by rebuild() from the current hadith, the settings and the
 * controller's favourites, while the scroll page, column widget and bottom bar last as long as the
 * screen. A move asks the controller for the neighbour, marks it as read, then rebuilds and slides
 * the new text in. Settings travel to a sheet as a copy and come back as a list. Work that waits
 * holds a QPointer to the screen and tests it before touching members again.
 */
#include "features/hadith/hadith_detail_screen.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/hadith/hadith_controller.h"
#include "platform/base/observable.h"
#include "features/hadith/hadith_widgets.h"
#include "platform/prefs/preferences.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

using hadith_texts::ReadingSettings;

namespace {

// The reader's labels centre unless told otherwise.
QLabel* centredLabel(const QString& text, const QFont& font, const QColor& color,
                     Qt::Alignment align = Qt::AlignCenter) {
    return hadithLabel(text, font, color, align);
}

constexpr FaGlyph kBookmark = faRegular(0xF02E);
constexpr FaGlyph kCopy = faRegular(0xF0C5);
constexpr FaGlyph kInfo = faSolid(0xF05A);

// The floating bar over the page's end: a fade into the page colour behind
// a rounded bar.
class BottomBar : public QWidget {
public:
    using QWidget::QWidget;
    // The child whose rectangle is painted as the rounded bar. It is set after construction; until
    // then only the fade is drawn.
    QWidget* bar = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter p(this);
        QLinearGradient fade(0, 0, 0, height());
        const QColor page = theme.scaffoldBackground;
        // Starts from the page colour at zero opacity rather than from plain transparent, so the
        // fade keeps the page's hue throughout.
        fade.setColorAt(0, withOpacity(page, 0));
        fade.setColorAt(0.48, withOpacity(page, 0.72));
        fade.setColorAt(1, page);
        p.fillRect(rect(), fade);
        if (!bar) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.cardBorder, 1));
        p.setBrush(theme.cardFill);
        // The geometry is already in this widget's coordinates, as the bar is its child. The
        // half-pixel inset puts the 1 px outline on whole pixels; a bar 60 high gives a shape 59
        // high with end radius 29.5.
        const QRectF r = QRectF(bar->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

// A label on a tinted rounded ground, drawn inside the label's own rectangle so that its size and
// layout stay those of a plain label.
class PositionPill : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(AppColors::gold(), 0.14));
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 6, -4, -6), 14, 14);
        // The painter has to end here, because QLabel opens its own on the same widget and only
        // one may be active at a time. The text then lands on top of the tint.
        p.end();
        QLabel::paintEvent(e);
    }
};

QWidget* metaRow(FaGlyph glyph, const QString& name, const QString& value, const QColor& text, const QColor& muted) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("hadithMetaRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    auto* icon = new FaIcon(glyph, 14, AppColors::gold());
    line->addWidget(icon, 0, Qt::AlignTop);
    // Both parts are escaped since the label reads rich text; a "<" in a value would otherwise
    // start a tag. The two-argument arg() fills both places in one pass, so a "%2" inside the name
    // is left as it is.
    auto* body = centredLabel(QStringLiteral("<b>%1: </b>%2").arg(name.toHtmlEscaped(), value.toHtmlEscaped()),
                              bodyFont(14), text, Qt::AlignLeading | Qt::AlignVCenter);
    body->setTextFormat(Qt::RichText);
    Q_UNUSED(muted);
    line->addWidget(body, 1);
    return row;
}

// The reading settings sheet: every change stays in the sheet until "تم".
class SettingsSheet : public QWidget {
public:
    // Builds the controls around a private copy of the settings. Each control works out new
    // settings and passes them to update(), which stores them and refreshes the display; the
    // screen underneath learns of them only through the result of the "تم" button.
    explicit SettingsSheet(ReadingSettings start) : m_settings(start) {
        setObjectName(QStringLiteral("hadithSettingsSheet"));
        setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 8, 20, 20);
        column->setSpacing(14);
        // The sheet is created without a parent, so there is no widget yet to take the theme from.
        const AppTheme& theme = AppTheme::of(nullptr);
        column->addWidget(centredLabel(QCoreApplication::translate("HadithDetailScreen", "إعدادات قراءة الحديث"),
                                       bodyFont(17, 700), theme.onSurface));
        m_font = scaleControl(column, QCoreApplication::translate("HadithDetailScreen", "حجم النص"),
                              QStringLiteral("hadithFontScale"), [this](int d) { update(m_settings.stepFont(d)); });
        m_line =
            scaleControl(column, QCoreApplication::translate("HadithDetailScreen", "تباعد السطور"),
                         QStringLiteral("hadithLineScale"), [this](int d) { update(m_settings.stepLineHeight(d)); });
        auto* switchRow = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(centredLabel(QCoreApplication::translate("HadithDetailScreen", "إظهار معلومات الحديث"),
                                      bodyFont(14.5, 600), theme.onSurface, Qt::AlignLeading | Qt::AlignVCenter));
        texts->addWidget(
            centredLabel(QCoreApplication::translate("HadithDetailScreen", "الراوي والباب والدرجة والتخريج."),
                         bodyFont(12.5), AppColors::mutedTextFor(theme.dark), Qt::AlignLeading | Qt::AlignVCenter));
        switchRow->addLayout(texts, 1);
        m_switch = new PaintedSwitch(PaintedSwitch::Look::standard, m_settings.showMetadata, [this](bool on) {
            // Changes one field of a copy, so that the switch goes through update() like the other
            // controls.
            ReadingSettings s = m_settings;
            s.showMetadata = on;
            update(s);
        });
        m_switch->setObjectName(QStringLiteral("hadithShowMetadata"));
        switchRow->addWidget(m_switch, 0, Qt::AlignVCenter);
        column->addLayout(switchRow);
        // Puts back the defaults in the sheet only; they still need "تم" to be kept.
        auto* reset = new AdaptiveButton(
            AdaptiveButton::Options{.label = QCoreApplication::translate("HadithDetailScreen", "إعادة الضبط"),
                                    .glyph = faSolid(0xF2EA),
                                    .onPressed = [this] { update(ReadingSettings{}); }});
        reset->setObjectName(QStringLiteral("hadithSettingsReset"));
        column->addWidget(reset);
        auto* done = new AdaptiveButton(AdaptiveButton::Options{
            .label = QCoreApplication::translate("HadithDetailScreen", "تم"),
            .onPressed =
                [this] {
                    // The order of this list is a contract with runSettingsSheet(), which reads
                    // font scale, line height scale and metadata flag by position.
                    SmoothDraggableSheet::close(
                        this, QVariantList{m_settings.fontScale, m_settings.lineHeightScale, m_settings.showMetadata});
                },
            .prominent = true});
        done->setObjectName(QStringLiteral("hadithSettingsDone"));
        column->addWidget(done);
        column->addStretch(1);
        // Comes last because refresh() uses both value labels and the switch without testing for
        // null.
        refresh();
    }

private:
    // Adds a row with a name, a decrease button, a value and an increase button, and returns the
    // value label, which is empty until refresh() fills it. The buttons call step with -1 or 1.
    // Object names grow from id: "hadithFontScale" gives "hadithFontScaleDecrease",
    // "hadithFontScaleValue" and "hadithFontScaleIncrease".
    QLabel* scaleControl(QVBoxLayout* column, const QString& name, const QString& id, std::function<void(int)> step) {
        const AppTheme& theme = AppTheme::of(nullptr);
        auto* row = new QHBoxLayout;
        row->addWidget(centredLabel(name, bodyFont(14.5, 600), theme.onSurface, Qt::AlignLeading | Qt::AlignVCenter),
                       1);
        auto* less = new AdaptiveIconButton(
            faSolid(0xF068), [step] { step(-1); }, QCoreApplication::translate("HadithDetailScreen", "تصغير"), 14, 36);
        less->setObjectName(id + QStringLiteral("Decrease"));
        auto* value = centredLabel({}, bodyFont(14, 700), AppColors::accentInkFor(theme.dark));
        value->setObjectName(id + QStringLiteral("Value"));
        // A minimum width keeps the buttons in place while shorter values change length.
        value->setMinimumWidth(64);
        auto* more = new AdaptiveIconButton(
            faSolid(0xF067), [step] { step(1); }, QCoreApplication::translate("HadithDetailScreen", "تكبير"), 14, 36);
        more->setObjectName(id + QStringLiteral("Increase"));
        row->addWidget(less);
        row->addWidget(value);
        row->addWidget(more);
        column->addLayout(row);
        return value;
    }
    // Every change made in the sheet passes through here, so what is shown and what "تم" returns
    // cannot drift apart.
    void update(const ReadingSettings& s) {
        m_settings = s;
        refresh();
    }
    void refresh() {
        m_font->setText(m_settings.fontLabel());
        m_line->setText(m_settings.lineHeightLabel());
        m_switch->setValue(m_settings.showMetadata);
    }

    ReadingSettings m_settings;
    QLabel* m_font = nullptr;
    QLabel* m_line = nullptr;
    PaintedSwitch* m_switch = nullptr;
};

}  // namespace

// Makes the lasting parts once, then calls rebuild() for the rest. That call has to come last: it
// writes to the column layout and the position label, and it reads the settings. The controller is
// held by reference and must outlive the screen.
HadithDetailScreen::HadithDetailScreen(HadithController& controller, HadithModel hadith, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_hadith(std::move(hadith)) {
    setObjectName(QStringLiteral("hadithDetailScreen"));
    // The hadith texts are Arabic whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    // Lets the page take keyboard focus by click or Tab, without which keyPressEvent() would not
    // receive the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("hadithReaderScrollBar"));
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    useThinScrollBars(m_scroll);
    outer->addWidget(m_scroll);
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("hadithReaderColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_scroll->contentLayout()->addWidget(m_column);
    m_scroll->contentLayout()->addStretch(1);

    // A child of the screen but not part of its layout, so it can lie over the scroll page;
    // placeBottomBar() sets its geometry by hand.
    auto* bottom = new BottomBar(this);
    bottom->setObjectName(QStringLiteral("hadithReaderBottomBar"));
    auto* bar = new QWidget(bottom);
    bottom->bar = bar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    // The row inherits the right-to-left direction, so the widget added first stands at the right:
    // previous is on the right and next on the left, in line with the arrow keys.
    auto* previous = new AdaptiveIconButton(
        faSolid(0xF054), [this] { goPrevious(); }, QCoreApplication::translate("HadithDetailScreen", "السابق"), 16, 42);
    previous->setObjectName(QStringLiteral("hadithPrevious"));
    m_position = new PositionPill;
    m_position->setObjectName(QStringLiteral("hadithPosition"));
    m_position->setAlignment(Qt::AlignCenter);
    m_position->setFont(bodyFont(15, 700));
    auto* next = new AdaptiveIconButton(
        faSolid(0xF053), [this] { goNext(); }, QCoreApplication::translate("HadithDetailScreen", "التالي"), 16, 42);
    next->setObjectName(QStringLiteral("hadithNext"));
    auto* settings = new AdaptiveIconButton(
        faSolid(0xF031), [this] { openSettings(); },
        QCoreApplication::translate("HadithDetailScreen", "إعدادات القراءة"), 16, 42, AppColors::gold());
    settings->setObjectName(QStringLiteral("hadithReadingSettings"));
    row->addWidget(previous);
    row->addWidget(m_position, 1);
    row->addWidget(next);
    row->addWidget(settings);
    m_bottomBar = bottom;

    // Keeps the bookmark right when the favourites change here or elsewhere: toggling only alters
    // the controller, and the redraw comes back through this subscription.
    m_subscriptions.push_back(m_controller.favoriteIds.subscribe([this](const QList<qint64>&) { rebuild(); }));
    // The stored settings replace the defaults once read.
    m_settings = ReadingSettings::load(Preferences::instance());
    rebuild();
}

HadithDetailScreen::~HadithDetailScreen() = default;

// Takes the first that exists of chapter, collection name, title and number. A chapter of blanks
// counts as absent, as it would leave the bar empty.
QString HadithDetailScreen::barTitle() const {
    if (m_hadith.chapterAr && !m_hadith.chapterAr->trimmed().isEmpty()) return *m_hadith.chapterAr;
    if (const auto name = m_controller.collectionNameFor(m_hadith.collectionId)) return *name;
    if (m_hadith.titleAr) return *m_hadith.titleAr;
    return formatNumerals(QCoreApplication::translate("HadithDetailScreen", "حديث %1").arg(m_hadith.number));
}

// The candidate goes first, then the labels it should differ from, here the bar title and the
// collection name.
std::optional<QString> HadithDetailScreen::headerTitle() const {
    return hadith_texts::distinctLabel(m_hadith.titleAr,
                                       {barTitle(), m_controller.collectionNameFor(m_hadith.collectionId)});
}

// Builds on headerTitle(), which builds on barTitle(); the chain must stay one-way or it would
// recurse. Without a chapter the bar already shows a known collection's name, so the candidate
// here equals a label in its own list.
std::optional<QString> HadithDetailScreen::headerSubtitle() const {
    return hadith_texts::distinctLabel(m_controller.collectionNameFor(m_hadith.collectionId),
                                       {barTitle(), headerTitle()});
}

// Worked out against the list the controller holds at the moment. A move can replace that list
// with another collection's, so rebuild() asks again each time.
QString HadithDetailScreen::positionLabel() const {
    return hadith_texts::positionLabel(m_hadith, m_controller.hadiths.value());
}

// Runs at the start and after a change of hadith, settings, favourites or palette. Widgets made
// here are replaced by the next run, so other methods must not keep pointers to them; share()
// looks its group up by name for that reason.
void HadithDetailScreen::rebuild() {
    const AppTheme& theme = AppTheme::of(this);
    const QColor text = theme.onSurface;
    const QColor muted = AppColors::mutedTextFor(theme.dark);
    const bool favourite = m_controller.isFavorite(m_hadith.id);

    // The header bar, with the save and share group.
    QList<AdaptiveIconButtonGroupItem> items{
        {.glyph = kBookmark,
         .systemSymbol = favourite ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark"),
         .onPressed = [this] { startDetached(m_controller.toggleFavorite(m_hadith)); },
         .label = QCoreApplication::translate("HadithDetailScreen", "حفظ")},
        {.glyph = kHadithShareGlyph,
         .systemSymbol = QStringLiteral("square.and.arrow.up"),
         .onPressed = [this] { share(); },
         .label = QCoreApplication::translate("HadithDetailScreen", "مشاركة")}};
    auto* group = new AdaptiveSegmentedIconActionGroup(items, 96, 40, 17);
    group->setObjectName(QStringLiteral("hadithReaderActions"));
    group->setProperty("favourite", favourite);
    // The bar places its actions by their size hint, which a fixed-size
    // widget without a layout leaves invalid: a holder with a layout gives
    // the group's real size, so it sits centred in the bar.
    auto* groupHolder = new QWidget;
    auto* groupLayout = new QHBoxLayout(groupHolder);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(group);
    auto* header = new GradientSliverAppBar(
        GradientSliverAppBar::Options{.title = barTitle(), .actions = {groupHolder}, .implyLeading = true});
    header->setObjectName(QStringLiteral("hadithReaderHeader"));
    m_scroll->setHeader(header);

    clearLayout(m_columnLayout);
    // The bottom margin of 126 exceeds the 96 of the floating bar, so the end of the text can be
    // scrolled 30 px clear of it. resizeEvent() and the slide in goTo() set the same margins and
    // must change together with this.
    const int side = qRound(desktopLanePad(this, 820, 24));
    m_columnLayout->setContentsMargins(side, 16, side, 118 + 8);
    m_columnLayout->setSpacing(0);

    m_columnLayout->addWidget(
        new KitPill(
            QStringLiteral("hadithNumber"),
            formatNumerals(QCoreApplication::translate("HadithDetailScreen", "الحديث %1").arg(m_hadith.number))),
        0, Qt::AlignHCenter);
    // The gap is added with the label, so a missing title leaves no hole in the column; the
    // subtitle works the same way.
    if (const auto title = headerTitle()) {
        m_columnLayout->addSpacing(16);
        auto* t = centredLabel(*title, bodyFont(18, 700), text);
        t->setObjectName(QStringLiteral("hadithHeaderTitle"));
        m_columnLayout->addWidget(t);
    }
    if (const auto subtitle = headerSubtitle()) {
        m_columnLayout->addSpacing(4);
        auto* s = centredLabel(*subtitle, bodyFont(13.5), muted);
        s->setObjectName(QStringLiteral("hadithHeaderSubtitle"));
        m_columnLayout->addWidget(s);
    }
    m_columnLayout->addSpacing(24);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("hadithReaderCard"));
    card->setAutoFillBackground(false);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 18, 20, 14);
    cardLayout->setSpacing(16);
    // The scales multiply base values: a font scale of 1.5 asks for size 30, and a line height
    // scale of 1 for 2.2.
    const AppTextStyle style = AppTextStyles::hadithText(20 * m_settings.fontScale, 2.2 * m_settings.lineHeightScale);
    auto* body = new QLabel;
    body->setObjectName(QStringLiteral("hadithReaderText"));
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setFont(style.font());
    // Escaping comes before the line breaks are turned into tags, or the tags themselves would be
    // escaped. The text is filled in by the last arg(), so a "%1" within a hadith is not taken for
    // a place to fill. A style height of 2.2 becomes line-height:220%.
    body->setText(QStringLiteral("<div dir=\"rtl\" align=\"justify\" style=\"line-height:%1%;\">%2</div>")
                      .arg(qRound(style.height * 100))
                      .arg(m_hadith.textAr.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    setTextColour(body, text);
    // Keeps the text as stored, without the markup, readable from outside the label.
    body->setProperty("plainText", m_hadith.textAr);
    cardLayout->addWidget(body);
    auto* tools = new QHBoxLayout;
    auto* copyButton =
        new AdaptiveButton(AdaptiveButton::Options{.label = QCoreApplication::translate("HadithDetailScreen", "نسخ"),
                                                   .glyph = kCopy,
                                                   .onPressed = [this] { copy(); },
                                                   .subtle = true,
                                                   .padding = QMargins(12, 7, 12, 7),
                                                   .fontSize = 13});
    copyButton->setObjectName(QStringLiteral("hadithCopy"));
    tools->addWidget(copyButton);
    tools->addStretch(1);
    // With metadata on, the label is added even when there is no narrator, and is then empty.
    if (m_settings.showMetadata) {
        auto* narrator = centredLabel(m_hadith.narratorAr.value_or(QString()), bodyFont(13), muted,
                                      Qt::AlignLeft | Qt::AlignVCenter);
        narrator->setObjectName(QStringLiteral("hadithNarratorLine"));
        narrator->setWordWrap(false);
        tools->addWidget(narrator);
    }
    cardLayout->addLayout(tools);
    // The card's own fill and border.
    card->setAttribute(Qt::WA_StyledBackground, true);
    // Selecting by object name keeps the border and fill off the labels and buttons inside the
    // card. The HexArgb form carries the alpha of the theme colours.
    card->setStyleSheet(
        QStringLiteral("#hadithReaderCard { background: %1; border: 1px solid %2; border-radius: 20px; }")
            .arg(theme.cardFill.name(QColor::HexArgb), theme.cardBorder.name(QColor::HexArgb)));
    m_columnLayout->addWidget(card);

    if (m_settings.showMetadata) {
        m_columnLayout->addSpacing(24);
        // Refers to the fields of m_hadith instead of copying them, which holds because the table
        // lives only within this call. The names are merely marked for translation here and
        // translated when a row is made, in the same context.
        struct Detail {
            FaGlyph glyph;
            const char* name;
            const std::optional<QString>& value;
        };
        const Detail details[] = {
            {faSolid(0xF007), QT_TRANSLATE_NOOP("HadithDetailScreen", "الراوي"), m_hadith.narratorAr},
            {faSolid(0xF039), QT_TRANSLATE_NOOP("HadithDetailScreen", "الباب"), m_hadith.chapterAr},
            {faSolid(0xF559), QT_TRANSLATE_NOOP("HadithDetailScreen", "الدرجة"), m_hadith.gradeAr},
            {faSolid(0xF518), QT_TRANSLATE_NOOP("HadithDetailScreen", "التخريج"), m_hadith.reference}};
        // Absent fields get no row, so the block can be shorter than the table or empty.
        for (const Detail& d : details)
            if (d.value)
                m_columnLayout->addWidget(
                    metaRow(d.glyph, QCoreApplication::translate("HadithDetailScreen", d.name), *d.value, text, muted));
    }
    m_position->setText(positionLabel());
    setTextColour(m_position, AppColors::accentInk(this));
    placeBottomBar();
}

// Pins the fade strip to the bottom 96 px and centres the bar in it, 60 high with 16 below, so its
// top is at 20. At a width of 1000 the bar is 560 wide from x 220; at 400 it shrinks to 352 and
// keeps 24 on either side.
void HadithDetailScreen::placeBottomBar() {
    if (!m_bottomBar) return;
    const int h = 96;
    m_bottomBar->setGeometry(0, height() - h, width(), h);
    // The cast holds because the constructor stores nothing but a BottomBar in m_bottomBar.
    auto* bottom = static_cast<BottomBar*>(m_bottomBar);
    const int barWidth = qMin(560, width() - 48);
    bottom->bar->setGeometry((width() - barWidth) / 2, h - 16 - 60, barWidth, 60);
    // Keeps the strip above the scroll page, which it overlaps as a sibling.
    m_bottomBar->raise();
}

// Only the margins and the bar depend on the size, so the content is kept and not rebuilt.
void HadithDetailScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int side = qRound(desktopLanePad(this, 820, 24));
    if (m_columnLayout) m_columnLayout->setContentsMargins(side, 16, side, 126);
    placeBottomBar();
}

void HadithDetailScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Theme colours are written into labels and the card's style sheet when they are built, so a
    // new palette needs new widgets. The m_position test holds back events that arrive before the
    // constructor has made that label.
    if (e->type() == QEvent::PaletteChange && m_position) rebuild();
}

// Acts on plain keys only. Escape goes on to the base class when there was no page to pop, as do
// the keys not handled here.
void HadithDetailScreen::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier) {
        // The page reads right to left: the next hadith lies to the left.
        if (e->key() == Qt::Key_Left) return goNext();
        if (e->key() == Qt::Key_Right) return goPrevious();
        if (e->key() == Qt::Key_Escape && RouteNavigator::maybePop(this)) return;
    }
    QWidget::keyPressEvent(e);
}

void HadithDetailScreen::goNext() { startDetached(goTo(true)); }
void HadithDetailScreen::goPrevious() { startDetached(goTo(false)); }

// Finds the neighbour, marks it as read, and only then swaps m_hadith and animates, so the old
// hadith stays on screen while waiting. At the end of the collection a toast is shown and nothing
// else changes.
QCoro::Task<void> HadithDetailScreen::goTo(bool next) {
    // A press during a running move is dropped, not queued; two moves at once would both start
    // from the same hadith.
    if (m_moving) co_return;
    m_moving = true;
    // The screen can be closed during either wait. The guard, the controller reference and the
    // copy of the hadith live in the coroutine, so they stay usable when the members are gone.
    QPointer<HadithDetailScreen> self(this);
    HadithController& controller = m_controller;
    const HadithModel from = m_hadith;
    std::optional<HadithModel> target;
    try {
        // One named task awaited once: GCC 12 destroys the result of a
        // conditional whose two arms each hold a co_await twice, which frees
        // strings the loaded hadiths still share.
        QCoro::Task<std::optional<HadithModel>> step =
            next ? controller.nextHadithFor(from) : controller.previousHadithFor(from);
        target = co_await std::move(step);
    } catch (...) {
        // Without this a failed load would leave the flag up and block later moves. The error
        // still goes on to the detached task.
        if (self) self->m_moving = false;
        throw;
    }
    if (!self) co_return;
    if (!target) {
        m_moving = false;
        AppToastOptions options;
        options.duration = std::chrono::milliseconds(1100);
        AppToast::show(this,
                       next ? QCoreApplication::translate("HadithDetailScreen", "هذا آخر حديث في الكتاب")
                            : QCoreApplication::translate("HadithDetailScreen", "هذا أول حديث في الكتاب"),
                       kInfo, options);
        co_return;
    }
    // Runs through the local reference, not the member, and the guard is tested again after it
    // since this is a second wait.
    co_await controller.markAsRead(*target);
    if (!self) co_return;
    m_moving = false;
    // 1 for next, -1 for previous; it only decides the side the new text comes from.
    m_direction = next ? 1 : -1;
    m_hadith = *target;
    rebuild();
    // The new hadith slides in from its side while it fades in; a move
    // during the slide starts it again.
    if (m_slide) m_slide->stop();
    auto* fade = new QGraphicsOpacityEffect(m_column);
    // The column takes ownership of the effect and deletes the one it had, such as that of an
    // interrupted slide.
    m_column->setGraphicsEffect(fade);
    auto* slide = new QVariantAnimation(m_column);
    m_slide = slide;
    slide->setDuration(220);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    const int side = qRound(desktopLanePad(this, 820, 24));
    // Five per cent of the column's width, signed: at 800 px, 40 for next and -40 for previous.
    const int shift = qRound(m_column->width() * 0.05) * m_direction;
    // Becomes null once a later move has replaced the effect, so the handlers below cannot reach a
    // deleted one.
    QPointer<QGraphicsOpacityEffect> effect(fade);
    connect(slide, &QVariantAnimation::valueChanged, m_column, [this, effect, side, shift](const QVariant& v) {
        const qreal t = v.toReal();
        if (effect) effect->setOpacity(t);
        // For next with a shift of 40 and a side of 100, the margins start at 60 left and 140
        // right, pass 80 and 120 at t = 0.5, and end equal. The text thus comes from the left, and
        // as the sum stays 200 its width is constant and the lines do not wrap anew.
        const int offset = qRound(-shift * (1 - t));
        m_columnLayout->setContentsMargins(side + offset, 16, side - offset, 126);
    });
    connect(slide, &QVariantAnimation::finished, m_column, [this, effect] {
        // At rest the column is drawn without an effect. The comparison leaves the effect of a
        // newer slide alone.
        if (effect && m_column->graphicsEffect() == effect) m_column->setGraphicsEffect(nullptr);
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    // The scroll position outlasts rebuild(), so a reader far down the old hadith is brought back
    // to the top of the new one; at 0 there is nothing to do.
    if (m_scroll->verticalScrollBar()->value() > 0) {
        auto* up = new QVariantAnimation(m_scroll);
        up->setDuration(260);
        up->setEasingCurve(QEasingCurve::OutCubic);
        up->setStartValue(m_scroll->verticalScrollBar()->value());
        up->setEndValue(0);
        connect(up, &QVariantAnimation::valueChanged, m_scroll,
                [bar = m_scroll->verticalScrollBar()](const QVariant& v) { bar->setValue(v.toInt()); });
        up->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Uses the same text as share(), so a copied and a shared hadith read alike.
void HadithDetailScreen::copy() { ShareSheet::copyText(this, hadith_texts::shareText(m_hadith)); }

void HadithDetailScreen::share() {
    // Looked up on each call because rebuild() makes a new group. The sheet is anchored to it, or
    // to the whole page if it is not found.
    auto* actions = findChild<QWidget*>(QStringLiteral("hadithReaderActions"));
    ShareSheet::shareText(this, hadith_texts::shareText(m_hadith), ShareSheet::anchorRect(actions ? actions : this));
}

// Changes the page only; storing the settings is left to runSettingsSheet().
void HadithDetailScreen::applySettings(const ReadingSettings& settings) {
    m_settings = settings;
    rebuild();
}

void HadithDetailScreen::openSettings() { startDetached(runSettingsSheet()); }

// Waits for the sheet and takes over its choice. Both the copy given to the sheet and the late
// assignment to m_settings mean that the page does not change while the sheet is open.
QCoro::Task<void> HadithDetailScreen::runSettingsSheet() {
    QPointer<HadithDetailScreen> self(this);
    AdaptiveSheetOptions options;
    const ReadingSettings start = m_settings;
    options.builder = [start](QWidget*) -> QWidget* { return new SettingsSheet(start); };
    options.maxSize = 0.70;
    const QVariant result = co_await showAdaptiveSheet(this, 0.46, std::move(options));
    // Only "تم" closes with a list, so any other result leaves the settings as they were. The
    // guard covers a screen closed while the sheet was open.
    if (!self || result.typeId() != QMetaType::QVariantList) co_return;
    const QVariantList values = result.toList();
    ReadingSettings chosen;
    // Read by position, in the order the sheet wrote them. A missing entry would turn into 0 or
    // false here, so a new setting has to be added on both sides.
    chosen.fontScale = values.value(0).toDouble();
    chosen.lineHeightScale = values.value(1).toDouble();
    chosen.showMetadata = values.value(2).toBool();
    // Stored before it is shown, so the next reader opened starts from the same settings.
    chosen.save(Preferences::instance());
    applySettings(chosen);
}
