/*
 * Builds the full pages behind the daily dua, verse and hadith. Each page puts a header over a
 * scrolling body, whose text sits in a DailyContentInterior: a frosted panel with the text, an
 * optional source and the copy and share bar. The share text and image card are prepared when the
 * page is built and kept by the bar until a button is clicked. Sharing and the uncached verse run
 * as detached coroutines, which check a QPointer after waiting because the page may be gone by
 * then. Keys reach the screens through focus, and leaving goes through RouteNavigator::maybePop.
 */
#include "features/home/daily_content/daily_content_detail.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/home/daily_content/daily_share_texts.h"
#include "features/home/daily_content/quran_verse_of_day.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_text.h"
#include "ui/theme/color_contrast.h"
#include "features/share/dhikr_cards.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The label is returned without a parent; the layout it is added to takes ownership. The text runs
// right to left whatever the direction of the interface.
QLabel* selectableText(const QString& text, const AppTextStyle& style, Qt::Alignment alignment) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(style.font());
    label->setAlignment(alignment);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTextColour(label, style.color);
    label->setLayoutDirection(Qt::RightToLeft);
    return label;
}

}  // namespace

// Qt reports the back button of a phone as Key_Back, so it is handled together with Escape.
bool isBackKey(QKeyEvent* e) { return e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back; }

// A scroll view with no frame over the page background.
QScrollArea* plainScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, so long text wraps instead of running off
    // sideways, and lets the stretches in a short page take up the spare height.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(scroll);
    // Must come after setWidget(), which turns the content's background filling on; set earlier,
    // it would be undone and the page background would be covered.
    content->setAutoFillBackground(false);
    return scroll;
}

QWidget* homeDetailAppBar(QWidget* screen, const QString& title) {
    auto* label =
        new StyledLabel(title, homeDateStyle(screen, 17, 600, AppTheme::of(screen).onSurface), Qt::AlignHCenter);
    // The callback holds the screen weakly, so a tap that arrives after the screen is destroyed
    // does nothing.
    QPointer<QWidget> owner = screen;
    auto* back = new GlassBackButton([owner] {
        if (owner) RouteNavigator::maybePop(owner);
    });
    back->setObjectName(QStringLiteral("detailBack"));
    return new CenteredScreenHeader(label, back, nullptr, 56, 52, QMargins(12, 8, 12, 0));
}

DailyContentGlassPanel::DailyContentGlassPanel(QWidget* content, qreal radius, QWidget* parent)
    : QWidget(parent), m_radius(radius) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) layout->addWidget(content);
    const bool dark = AppColors::isDark(this);
    // The shadow's strength is chosen once, here: alpha 56 of 255 is about 22% in the dark theme
    // and 15 about 6% in the light one. paintEvent() asks for the theme again on each paint.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, dark ? 56 : 15));
    setGraphicsEffect(shadow);
}

void DailyContentGlassPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    // Insetting by half a pixel keeps the 1-pixel border inside the widget: at a width of 300 its
    // centre line runs from 0.5 to 299.5, so the stroke covers whole pixels and is not cut off at
    // the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withOpacity(AppTheme::of(this).onSurface, 0.10), 1));
    // The white fill is about 10% opaque in the dark theme (26 of 255) and about 68% in the light
    // one (173 of 255).
    p.setBrush(QColor(255, 255, 255, dark ? 26 : 173));
    p.drawRoundedRect(box, m_radius, m_radius);
}

// The label is kept as the button's text, which paintEvent() draws itself, and also serves as the
// accessible name.
DailyActionButton::DailyActionButton(const QString& label, char32_t glyph, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// The height is the disc (40), the gap (4) and the label (18), 62 in all. paintEvent() uses the
// same numbers, so change them together.
QSize DailyActionButton::sizeHint() const { return {56, 40 + 4 + 18}; }

void DailyActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QColor on = AppTheme::of(this).onSurface;
    // Centres the disc across the width: at the hinted 56 it starts at x = 8.
    const QRectF disc((width() - 40) / 2.0, 0, 40, 40);
    // The gold ring is the sign of keyboard focus; without focus the disc has no outline.
    p.setPen(hasFocus() ? QPen(AppColors::gold(), 1.5) : Qt::NoPen);
    QColor fill = dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 13);
    // Pressing doubles the fill's alpha, 26 to 52 in the dark theme and 13 to 26 in the light one,
    // well within the limit of 255.
    if (isDown()) fill.setAlpha(fill.alpha() * 2);
    p.setBrush(fill);
    p.drawEllipse(disc);
    FaIcon::paint(p, disc, faSolid(m_glyph), 17, withOpacity(on, 0.88));
    const AppTextStyle label = homeDateStyle(this, 11, 700, withOpacity(on, 0.55));
    p.setFont(label.font());
    p.setPen(label.color);
    // The label starts at 44, below the disc and its gap, which leaves 18 pixels at the hinted
    // height.
    p.drawText(QRectF(0, 44, width(), height() - 44), Qt::AlignHCenter | Qt::AlignTop, text());
}

// Return and Enter act as a click here and do not go on to the base class, which deals with the
// other keys, Space among them.
void DailyActionButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

DailyContentActionBar::DailyContentActionBar(QString shareText, DhikrCard card, QString imageTitle, QWidget* parent)
    : QWidget(parent), m_shareText(std::move(shareText)), m_card(std::move(card)), m_imageTitle(std::move(imageTitle)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addStretch(1);
    m_copy = new DailyActionButton(HomeText::tr("نسخ"), 0xF0C5);
    m_copy->setObjectName(QStringLiteral("dailyCopy"));
    m_share = new DailyActionButton(HomeText::tr("مشاركة"), 0xF1E0);
    m_share->setObjectName(QStringLiteral("dailyShare"));
    row->addWidget(m_copy);
    row->addWidget(m_share);
    row->addStretch(1);
    connect(m_copy, &QAbstractButton::clicked, this, [this] { ShareSheet::copyText(this, m_shareText); });
    // The click handler cannot wait for the user's choice, so share() runs detached.
    connect(m_share, &QAbstractButton::clicked, this, [this] { startDetached(share()); });
}

QCoro::Task<void> DailyContentActionBar::share() {
    // Taken while the button is still where the user tapped it.
    const std::optional<QRect> anchor = ShareSheet::anchorRect(m_share);
    // The bar can be destroyed while the choice sheet is open, so after the wait members are
    // reached through this pointer.
    QPointer<DailyContentActionBar> self(this);
    const std::optional<ShareChoice> choice = co_await showDhikrShareChoiceSheet(this);
    // Closing the sheet without a choice ends the share with nothing sent.
    if (!choice || !self) co_return;
    if (*choice == ShareChoice::text) {
        ShareSheet::shareText(self, self->m_shareText, anchor);
        co_return;
    }
    co_await showDhikrCardStudio(self, self->m_card, self->m_imageTitle);
}

// The body and the source view are added to the inner layout, which makes them children of the
// panel. The source may be null; it is then left out together with its spacing.
DailyContentInterior::DailyContentInterior(const QString& shareText, QWidget* body, QWidget* source,
                                           const DhikrCard& card, const QString& imageTitle, QWidget* parent)
    : QWidget(parent) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->addWidget(body);
    if (source) {
        column->addSpacing(12);
        column->addWidget(source);
    }
    column->addSpacing(24);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain QWidget draws its palette's Window colour only when background filling is on, so the
    // line would be invisible without this.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, withOpacity(AppTheme::of(this).onSurface, 0.08));
    divider->setPalette(palette);
    column->addWidget(divider);
    column->addSpacing(8);
    m_bar = new DailyContentActionBar(shareText, card, imageTitle);
    column->addWidget(m_bar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DailyContentGlassPanel(inner, 12));
}

// ------------------------------------------------------------- duas

DuaDetailScreen::DuaDetailScreen(QList<DailyContentItem> duas, int initialIndex, QWidget* parent)
    : QWidget(parent), m_duas(std::move(duas)) {
    // The screen needs keyboard focus for keyPressEvent() to receive the paging and back keys.
    setFocusPolicy(Qt::TabFocus);
    const AppTheme& theme = AppTheme::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addWidget(homeDetailAppBar(this, HomeText::tr("أدعية")));
    m_pages = new QStackedWidget;
    // Builds all pages up front, in list order, so that a page's index in the stack equals the
    // dua's index in m_duas. showPage() relies on this.
    for (const DailyContentItem& dua : m_duas) {
        const QString source = dua.source.trimmed();
        auto* body = selectableText(dua.text, homeDateStyle(this, 22, 600, theme.onSurface, 1.9), Qt::AlignHCenter);
        body->setObjectName(QStringLiteral("duaText"));
        QWidget* sourceView = nullptr;
        if (!source.isEmpty()) {
            sourceView = new StyledLabel(source, AppTextStyles::metaMuted(this), Qt::AlignHCenter, true);
            sourceView->setObjectName(QStringLiteral("duaSource"));
        }
        auto* holder = new QWidget;
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(24, 24, 24, 24);
        // The stretches above and below centre a short dua vertically; a long one takes up the
        // room and scrolls.
        v->addStretch(1);
        v->addWidget(new DailyContentInterior(buildDuaShareText(dua.text, source), body, sourceView,
                                              duaShareCard(dua.text, source), HomeText::tr("صورة الدعاء")));
        v->addStretch(1);
        m_pages->addWidget(plainScroll(holder));
    }
    column->addWidget(m_pages, 1);
    m_counter = new QLabel;
    m_counter->setAlignment(Qt::AlignHCenter);
    m_counter->setLayoutDirection(Qt::LeftToRight);
    m_counter->setFont(homeDateStyle(this, 14, 400, theme.onSurface).font());
    setTextColour(m_counter, withOpacity(theme.onSurface, 0.40));
    m_counter->setObjectName(QStringLiteral("duaCounter"));
    column->addWidget(m_counter);
    // Comes last because showPage() uses both the page stack and the counter. It also brings an
    // initialIndex outside the list back into range.
    showPage(initialIndex);
}

QString DuaDetailScreen::counterText() const {
    // Left to right whatever the interface: "7 / 10".
    return formatNumerals(QString::number(m_current + 1)) + QStringLiteral(" / ") +
           formatNumerals(QString::number(m_duas.size()));
}

// Paging stops at both ends and does not wrap: with 10 duas, index 10 becomes 9 and index -1
// becomes 0. Callers can therefore pass the current index plus or minus one unchecked.
void DuaDetailScreen::showPage(int index) {
    // An empty list would give std::clamp an upper bound of -1, below its lower bound, which is
    // undefined.
    if (m_duas.isEmpty()) return;
    m_current = std::clamp(index, 0, int(m_duas.size()) - 1);
    m_pages->setCurrentIndex(m_current);
    // The two characters are Unicode's left-to-right isolate and its closing mark. They keep the
    // current number before the total even among right-to-left text.
    m_counter->setText(QChar(0x2066) + counterText() + QChar(0x2069));
}

// The page is a scroll area with the interior nested inside it, which findChild() reaches because
// it searches recursively. With no pages the result is null.
DailyContentInterior* DuaDetailScreen::currentInterior() const {
    QWidget* page = m_pages->currentWidget();
    return page ? page->findChild<DailyContentInterior*>() : nullptr;
}

void DuaDetailScreen::keyPressEvent(QKeyEvent* e) {
    // The next dua lies towards the reading end: left in Arabic.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (e->key()) {
    case Qt::Key_Left:
        // In a right-to-left layout Left moves from index 3 to 4; in a left-to-right one it moves
        // from 3 to 2. Right does the opposite.
        showPage(m_current + (rtl ? 1 : -1));
        return;
    case Qt::Key_Right:
        showPage(m_current + (rtl ? -1 : 1));
        return;
    // Page Down and Page Up follow the order of the list, whatever the layout direction.
    case Qt::Key_PageDown:
        showPage(m_current + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_current - 1);
        return;
    default:
        break;
    }
    if (isBackKey(e)) {
        RouteNavigator::maybePop(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

void DuaDetailScreen::mousePressEvent(QMouseEvent* e) {
    // Kept so that mouseReleaseEvent() can measure how far the pointer moved sideways.
    m_pressAt = e->position().toPoint();
    QWidget::mousePressEvent(e);
}

void DuaDetailScreen::mouseReleaseEvent(QMouseEvent* e) {
    const int dx = e->position().toPoint().x() - m_pressAt.x();
    // Only a move of more than 60 pixels turns the page, so a tap or a small slip does not. In a
    // right-to-left layout, pressing at x = 100 and releasing at x = 180 gives dx = 80 and brings
    // the next dua.
    if (std::abs(dx) > 60) {
        // Dragging the page towards the reading start brings the next one.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const bool towardsStart = rtl ? dx > 0 : dx < 0;
        showPage(m_current + (towardsStart ? 1 : -1));
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// ------------------------------------------------------------- verse

QString verseSourceLine(const VerseData& verse) {
    // The digits are converted after the whole line is joined, so the ayah number follows the
    // chosen numerals too.
    return formatNumerals(HomeText::tr("سورة ") + verse.surah + HomeText::tr(" · الآية ") +
                          QString::number(verse.ayah));
}

VerseDetailScreen::VerseDetailScreen(VerseData verse, QWidget* parent) : DailyContentScreen(parent) {
    setFocusPolicy(Qt::TabFocus);
    const bool dark = AppColors::isDark(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(homeDetailAppBar(this, HomeText::tr("آية اليوم")));
    const QColor ink = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF2A1F14);
    auto* body = selectableText(QStringLiteral("﴿") + verse.text + QStringLiteral("﴾"),
                                quranVerseStyle(24, 600, 2.0).withColor(ink), Qt::AlignHCenter);
    body->setObjectName(QStringLiteral("verseText"));
    QWidget* source = nullptr;
    // Without a surah name the source stays null, and the interior then leaves out its line.
    if (!verse.surah.isEmpty()) {
        source =
            new StyledLabel(verseSourceLine(verse), homeDateStyle(this, 15, 700, withOpacity(AppColors::gold(), 0.9)),
                            Qt::AlignHCenter, true);
        source->setObjectName(QStringLiteral("verseSource"));
    }
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(24, 32, 24, 24);
    // The share text is built from the bare verse; the ornate brackets are added for the label on
    // this page alone.
    m_interior = new DailyContentInterior(buildVerseShareText(verse.surah, verse.text), body, source,
                                          verseShareCard(verse), HomeText::tr("صورة الآية"));
    v->addWidget(m_interior);
    // The stretch is only below, so a short verse stays at the top of the page, unlike the centred
    // duas.
    v->addStretch(1);
    column->addWidget(plainScroll(holder), 1);
}

// Keys other than Escape and Back go to the base class, which passes them on towards the parent
// widget.
void DailyContentScreen::keyPressEvent(QKeyEvent* e) {
    if (isBackKey(e)) {
        RouteNavigator::maybePop(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

// ------------------------------------------------------------- hadith

namespace {

// A label at the start and its value at the end of one line.
QWidget* infoRow(QWidget* context, const QString& name, const QString& label, const QString& value) {
    const QColor on = AppTheme::of(context).onSurface;
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new StyledLabel(label, homeDateStyle(context, 14, 500, withOpacity(on, 0.50))), 0, Qt::AlignTop);
    line->addStretch(1);
    // A long source wraps at the end of the line rather than widening it.
    auto* shown = new StyledLabel(value, homeDateStyle(context, 14, 400, on), Qt::AlignVCenter, true);
    // The value label has the same object name in each row; the row's own name tells them apart,
    // so look for the row first.
    shown->setObjectName(QStringLiteral("value"));
    line->addWidget(shown, 0);
    return row;
}

// Treats a missing part and a blank one alike, so callers test one thing: "   " gives nullopt and
// " a " gives "a".
std::optional<QString> shownPart(const std::optional<QString>& part) {
    if (!part || part->trimmed().isEmpty()) return std::nullopt;
    return part->trimmed();
}

}  // namespace

// The title, narrator, source and grade are optional, and each blank one is left out of the page.
// The text itself is shown as it comes.
HomeHadithDetailScreen::HomeHadithDetailScreen(HadithModel hadith, QWidget* parent) : DailyContentScreen(parent) {
    setFocusPolicy(Qt::TabFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(homeDetailAppBar(this, HomeText::tr("حديث اليوم")));
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(0);
    v->addSpacing(24);
    if (const auto title = shownPart(hadith.titleAr)) {
        auto* heading =
            new StyledLabel(*title, homeDateStyle(this, 18, 600, AppColors::gold()), Qt::AlignHCenter, true);
        heading->setObjectName(QStringLiteral("hadithTitle"));
        v->addWidget(heading);
        v->addSpacing(20);
    }
    auto* body = selectableText(
        hadith.textAr, AppTextStyles::hadithText(21, 2.0).withColor(AppTheme::of(this).onSurface), Qt::AlignJustify);
    body->setObjectName(QStringLiteral("hadithText"));
    // No source view is passed to the interior, because the reference has a row of its own below
    // the panel.
    m_interior = new DailyContentInterior(
        buildHadithShareText(hadith.gradeAr, hadith.narratorAr, hadith.reference, hadith.textAr, hadith.titleAr), body,
        nullptr, hadithShareCard(hadith), HomeText::tr("صورة الحديث"));
    v->addWidget(m_interior);
    v->addSpacing(20);
    if (const auto narrator = shownPart(hadith.narratorAr)) {
        v->addWidget(infoRow(this, QStringLiteral("hadithNarrator"), HomeText::tr("الراوي"), *narrator));
        v->addSpacing(8);
    }
    if (const auto reference = shownPart(hadith.reference))
        v->addWidget(infoRow(this, QStringLiteral("hadithReference"), HomeText::tr("المصدر"), *reference));
    if (const auto grade = shownPart(hadith.gradeAr)) {
        v->addSpacing(8);
        v->addWidget(infoRow(this, QStringLiteral("hadithGrade"), HomeText::tr("الدرجة"), *grade));
    }
    v->addStretch(1);
    column->addWidget(plainScroll(holder), 1);
}

// Returns a finished screen when today's verse is cached. Otherwise it returns an empty page at
// once, which the coroutine below fills with the verse or with a message when there is none.
QWidget* verseOfDayPage(QuranRepository& repository) {
    if (auto verse = cachedQuranVerseOfDay(Clock::get().today())) return new VerseDetailScreen(*verse);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("verseOfDayPage"));
    // The coroutine adds its result through the page's layout, so the layout has to be in place
    // before the read starts.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> guard = page;
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would live in the temporary lambda and be gone when the
    // coroutine resumes. The repository is still a reference and must outlive the read.
    startDetached([](QPointer<QWidget> guard, QuranRepository& repository) -> QCoro::Task<void> {
        const auto verse = co_await quranVerseOfDay(repository, Clock::get().today());
        // The user may have left the page during the read; there is then nothing to fill.
        if (!guard) co_return;
        QWidget* shown = nullptr;
        if (verse) {
            shown = new VerseDetailScreen(*verse);
        } else {
            shown = new QWidget;
            auto* v = new QVBoxLayout(shown);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(homeDetailAppBar(shown, HomeText::tr("آية اليوم")));
            v->addWidget(new StyledLabel(HomeText::tr("تعذّر قراءة الآية"),
                                         homeDateStyle(shown, 15, 400, AppColors::mutedText(shown)), Qt::AlignCenter),
                         1);
        }
        guard->layout()->addWidget(shown);
        // The screen is created after the page was opened, so focus is moved to it here;
        // VerseDetailScreen needs it to receive Escape and Back.
        shown->setFocus();
    }(guard, repository));
    return page;
}
