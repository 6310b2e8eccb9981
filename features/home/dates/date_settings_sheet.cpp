/*
 * Builds the home page's date settings sheet: chips for the Hijri correction, a Gregorian to Hijri
 * converter and a list of date formats. Taps on chips and format rows only write to
 * AppearanceSettings; subscriptions to those settings then call refresh(), which brings the whole
 * sheet up to date from the current values. The converter's date is kept in the sheet itself and
 * changes through an awaited picker, which a caller may replace.
 */
#include "features/home/dates/date_settings_sheet.h"

#include "core/calendar/hijri_days.h"
#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "platform/base/clock.h"
#include "platform/base/observable.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/home/dates/home_date_names.h"
#include "features/home/dates/home_date_widgets.h"
#include "core/startup/detached_task.h"
#include "features/home/screen/home_text.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "platform/base/teardown.h"
#include "ui/theme/color_contrast.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <memory>

namespace {

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor chipIdleFill(bool dark) { return dark ? withOpacity(Qt::white, 0.06) : QColor(0xEE, 0xEE, 0xEE); }

// A rounded box behind its content, filled and optionally outlined.
class RoundedBox : public TapArea {
public:
    RoundedBox(std::function<void()> onTap, qreal radius) : TapArea(std::move(onTap)), m_radius(radius) {}
    // An invalid colour, such as a default QColor, means that part is not painted at all.
    void setColors(QColor fill, QColor border) {
        m_fill = fill;
        m_border = border;
        update();
    }
    const QColor& fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the 1-pixel outline, which is centred on its path, fully
        // inside the widget; on the bare edge half of it would be clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        if (m_fill.isValid()) p.fillPath(path, m_fill);
        if (m_border.isValid()) p.strokePath(path, QPen(m_border, 1));
    }

private:
    qreal m_radius;
    QColor m_fill;
    QColor m_border;
};

// One format example: a check mark (or its empty place) and the text.
class FormatRow : public RoundedBox {
public:
    // The row has no parent yet while it is being built, so the theme is read from `context`
    // instead of from the row.
    FormatRow(std::function<void()> onTap, const QWidget* context) : RoundedBox(std::move(onTap), 10) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(10);
        m_mark = new FaIcon(faSolid(0xF00C), 18, AppColors::gold());
        // The fixed size keeps the place of the mark when its icon is taken away, so the texts of
        // all rows stay aligned.
        m_mark->setFixedSize(18, 18);
        // Lets a press on the mark go to the row, which handles the tap.
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_mark);
        m_text =
            new StyledLabel({}, homeDateStyle(context, 14, 400, AppTheme::of(context).onSurface), Qt::AlignLeft, true);
        row->addWidget(m_text, 1);
    }
    // Hides QWidget::show() for calls made through a FormatRow: it sets the content and the
    // selected look and leaves visibility alone.
    void show(const QString& text, bool selected) {
        const QColor onSurface = AppTheme::of(this).onSurface;
        // An unselected row gets no fill and a faint outline, a selected one both in translucent
        // gold.
        setColors(selected ? withOpacity(AppColors::gold(), 0.10) : QColor(),
                  selected ? withOpacity(AppColors::gold(), 0.40) : withOpacity(onSurface, 0.08));
        m_mark->setIcon(selected ? std::optional<FaGlyph>(faSolid(0xF00C)) : std::nullopt);
        QFont f = m_text->font();
        f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
        m_text->setFont(f);
        setTextColour(m_text, selected ? AppColors::gold() : onSurface);
        m_text->setStyledText(text);
        setAccessibleName(text);
        m_selected = selected;
    }
    bool selected() const { return m_selected; }
    QString text() const { return m_text->plainText(); }

private:
    FaIcon* m_mark;
    StyledLabel* m_text;
    bool m_selected = false;
};

}  // namespace

// ----- HijriCorrectionChips

HijriCorrectionChips::HijriCorrectionChips(int current, std::function<void(int)> onChosen, QWidget* parent)
    : QWidget(parent), m_current(current), m_previous(current), m_onChosen(std::move(onChosen)) {
    // The animation carries only a progress from 0 to 1; paintEvent turns it into colours.
    // Previous and current start out equal, so the first paint shows no fade.
    m_fade.setDuration(200);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Only changes what is shown. It does not call m_onChosen, so a setting that comes back through
// here cannot start a loop.
void HijriCorrectionChips::setCurrent(int current) {
    if (current == m_current) {
        update();  // the digits may have changed
        return;
    }
    // The old value has to be saved before it is overwritten, since the fade runs from one to the
    // other.
    m_previous = m_current;
    m_current = current;
    // Stopped first so that a change during a running fade starts again from 0.
    m_fade.stop();
    m_fade.start();
}

QString HijriCorrectionChips::label(int value) {
    const QString number = formatNumerals((value > 0 ? QStringLiteral("+") : QString()) + QString::number(value));
    // Isolated left to right, so the sign stays before the digit in a
    // right-to-left row ("+2", not "2+").
    return QChar(0x2066) + number + QChar(0x2069);
}

QSize HijriCorrectionChips::sizeHint() const { return {5 * 56, 38}; }

// Gives the same rectangle to painting and to hit testing, so a tap lands on the chip that is
// seen. In a width of 300 the row starts at 10 and chip 0 spans 14 to 62; right to left, chip 0
// takes the last slot and starts at 238. The 4 pixels on either side leave gaps of 8 between
// chips.
QRect HijriCorrectionChips::chipRect(int index) const {
    const int total = 5 * 56;
    const int left = (width() - total) / 2;
    const int visual = layoutDirection() == Qt::RightToLeft ? 4 - index : index;
    return {left + visual * 56 + 4, 0, 48, 38};
}

void HijriCorrectionChips::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = AppTheme::of(this);
    // With no fade running the progress counts as complete, so the current chip is plain gold.
    const qreal t = m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toReal() : 1.0;
    QFont font = homeDateStyle(this, 15, 600, theme.onSurface).font();
    p.setFont(font);
    for (int i = 0; i < 5; ++i) {
        const int value = kValues[i];
        const qreal now = value == m_current ? 1.0 : 0.0;
        const qreal before = value == m_previous ? 1.0 : 0.0;
        // Going from 0 to +1 at t = 0.25, the chip for 0 is still 0.75 gold, the one for +1 is
        // 0.25 and the others stay at 0. When previous and current are the same, the chip stays at
        // 1 throughout.
        const qreal gold = before + (now - before) * t;
        QPainterPath chip;
        chip.addRoundedRect(QRectF(chipRect(i)), 10, 10);
        p.fillPath(chip, mix(chipIdleFill(theme.dark), AppColors::gold(), gold));
        p.setPen(mix(theme.onSurface, Qt::white, gold));
        p.drawText(chipRect(i), Qt::AlignCenter, label(value));
    }
}

// Reports the chosen value without moving the highlight, which follows once setCurrent() is called
// with the new value. A release in a gap between chips does nothing.
void HijriCorrectionChips::mouseReleaseEvent(QMouseEvent* e) {
    for (int i = 0; i < 5; ++i) {
        if (chipRect(i).contains(e->position().toPoint())) {
            if (m_onChosen) m_onChosen(kValues[i]);
            return;
        }
    }
}

// ----- the picker

QLocale converterPickerLocale(bool arabicInterface, bool easternDigits) {
    // Checked before the interface language, so an English interface with Eastern digits also gets
    // the Arabic calendar.
    if (easternDigits) return QLocale(QLocale::Arabic, QLocale::Egypt);
    // Arabic month and day names with Western digits.
    if (arabicInterface) return QLocale(QLocale::Arabic, QLocale::Libya);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Named outside the anonymous namespace: the picker's coroutine frame, a
// class of the program, holds one.
namespace date_converter_picking {

// Starts as rejected: if the dialog goes away without ever finishing, the picker reads this as a
// cancel.
struct ConverterAnswer {
    int result = QDialog::Rejected;
    QDate date;
};

}  // namespace date_converter_picking

using date_converter_picking::ConverterAnswer;

namespace {

// The calendar in the app's own colours: the week from Saturday, Friday as
// the day off, no week numbers, the picked day in gold.
void styleCalendar(QCalendarWidget* calendar, const AppTheme& theme) {
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setFirstDayOfWeek(Qt::Saturday);
    calendar->setGridVisible(false);
    QTextCharFormat day;
    day.setForeground(theme.onSurface);
    // Covers all seven days, because Qt's calendar otherwise draws its own weekend days in red.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), day);
    // Set after the loop, which would otherwise overwrite Friday's format.
    QTextCharFormat friday = day;
    // A factor of 100 leaves the gold as it is on dark; 130 darkens it for a light background.
    friday.setForeground(AppColors::gold().darker(theme.dark ? 100 : 130));
    friday.setFontWeight(QFont::DemiBold);
    calendar->setWeekdayTextFormat(Qt::Friday, friday);
    QTextCharFormat header;
    header.setForeground(theme.mutedText);
    header.setFontWeight(QFont::DemiBold);
    calendar->setHeaderTextFormat(header);
    const QString surface = theme.surface.name(), text = theme.onSurface.name(), gold = AppColors::gold().name();
    // The fourth colour is written with its alpha, since the plain name() used for the others
    // drops opacity and would turn the 0.18 tint into solid gold.
    calendar->setStyleSheet(
        QStringLiteral(
            "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; border-bottom: 1px solid %4; }"
            "QCalendarWidget QToolButton { color: %2; background: transparent; font-weight: 600; padding: 4px 8px;"
            " border-radius: 8px; }"
            "QCalendarWidget QToolButton:hover { background: %4; }"
            "QCalendarWidget QMenu { color: %2; background: %1; }"
            "QCalendarWidget QSpinBox { color: %2; background: %1; selection-background-color: %3; }"
            "QCalendarWidget QAbstractItemView:enabled { color: %2; background: %1; selection-background-color: %3;"
            " selection-color: white; outline: 0; }"
            "QCalendarWidget QAbstractItemView:disabled { color: %5; }")
            .arg(surface, text, gold, withOpacity(AppColors::gold(), 0.18).name(QColor::HexArgb),
                 theme.mutedText.name()));
}

}  // namespace

QCoro::Task<std::optional<QDate>> pickConverterDate(QWidget* context, QDate initial, QDate first, QDate last,
                                                    QLocale locale) {
    // Guarded because the dialog deletes itself on close, while this coroutine is still waiting.
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setLocale(locale);
    // Follows the picker's locale, which can differ from the direction of the app around it.
    dialog->setLayoutDirection(locale.textDirection());
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setLocale(locale);
    // The range comes before the selection, so an initial date outside it is brought within the
    // bounds.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    styleCalendar(calendar, AppTheme::of(context));
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Qt's own button texts are English only.
    buttons->button(QDialogButtonBox::Ok)->setText(HomeText::tr("حسنًا"));
    buttons->button(QDialogButtonBox::Cancel)->setText(HomeText::tr("إلغاء"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog deletes itself on close before it says it finished, so a
    // wait resumed from the event loop would find it gone: the answer is
    // taken as it finishes, and the wait also ends as the dialog goes.
    auto answer = std::make_shared<ConverterAnswer>();
    // Connected before the dialog opens and before the wait begins, so the answer is already
    // recorded when the coroutine resumes. The calendar is a child of the dialog and still exists
    // while finished is emitted. The shared pointer lets the handler and the coroutine end in
    // either order.
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, calendar](int result) {
        answer->result = result;
        answer->date = calendar->selectedDate();
    });
    dialog->open();
    (void)co_await untilSignal(dialog.data(), &QDialog::finished);
    if (answer->result != QDialog::Accepted) co_return std::nullopt;
    // Both bounds are themselves allowed. An invalid date is not filtered here with certainty, so
    // pickDate() tests validity again.
    if (answer->date < first || answer->date > last) co_return std::nullopt;
    co_return answer->date;
}

// ----- DateSettingsSheet

QStringList DateSettingsSheet::buildFormatOptions(const QDate& now, const HijriDate& h) {
    using namespace HomeDateNames;
    // The two spaces set the weekday apart from the date body that follows.
    const QString w = weekday(now.dayOfWeek()) + QStringLiteral("  ");
    // Only months are padded here: 5 March 2024 gives 5, 03 and 2024, and so "5-03-2024" in the
    // numeric form.
    const QString gd = QString::number(now.day()), gm = twoDigits(now.month()), gy = QString::number(now.year());
    const QString gM = gregorianMonth(now.month());
    const QString hd = QString::number(h.day), hm = twoDigits(h.month), hy = QString::number(h.year);
    const QString hM = hijriMonth(h.month);
    const QString sp = QStringLiteral(" "), dash = QStringLiteral("-");
    // The position in this list is the value stored as the date format, so reordering it would
    // change what a saved choice means. It needs at least kFormatCount entries, since refresh()
    // reads that many.
    const QStringList bodies{
        hd + sp + hM + sp + hy,
        hd + sp + hM + QStringLiteral(" • ") + gd + sp + gM,
        gd + sp + gM + sp + gy,
        hd + dash + hm + dash + hy,
        gd + dash + gm + dash + gy,
        hd + sp + hM,
        gd + sp + gM,
    };
    QStringList options;
    for (const QString& body : bodies) options << formatNumerals(w + body);
    return options;
}

// Year first and padded, as in 2024/03/05, before the digits are put in the chosen style.
QString DateSettingsSheet::converterText(const QDate& d) {
    return formatNumerals(QString::number(d.year()) + QLatin1Char('/') + twoDigits(d.month()) + QLatin1Char('/') +
                          twoDigits(d.day()));
}

QString DateSettingsSheet::agreementLine(const QDate& date, int correction) {
    // The correction moves only the Hijri date. The weekday below is taken from the Gregorian date
    // and stays the same.
    const HijriDate h = hijriOf(date, correction);
    return formatNumerals(HomeText::tr("يوافق: ") + HomeDateNames::weekday(date.dayOfWeek()) + HomeText::tr("، ") +
                          QString::number(h.day) + QLatin1Char(' ') + HomeDateNames::hijriMonth(h.month) +
                          HomeText::tr("، ") + QString::number(h.year) + HomeDateNames::hijriEraSuffix());
}

DateSettingsSheet::DateSettingsSheet(AppearanceSettings& settings, SheetScrollController* scroll,
                                     ConverterDatePicker picker, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_picker(std::move(picker)) {
    // An empty picker means the calendar dialog; a caller can pass another function with the same
    // parameters.
    if (!m_picker) m_picker = pickConverterDate;
    // The converter starts at today and is not saved: each new sheet begins there again.
    m_converterDate = Clock::get().now().date();
    const AppTheme& theme = AppTheme::of(this);

    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(area);
    area->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(20, 12, 20, 24);
    list->setSpacing(0);
    list->addWidget(new KitHandle(QStringLiteral("home")), 0, Qt::AlignHCenter);
    list->addSpacing(16 + 4);
    list->addWidget(
        new StyledLabel(HomeText::tr("التاريخ"), homeDateStyle(this, 20, 700, theme.onSurface), Qt::AlignHCenter));
    list->addSpacing(8 + 16);

    // Takes the untranslated text. The calls wrap it in QT_TRANSLATE_NOOP so that the translation
    // tools find it, and tr() looks it up here at run time. The captures by reference are fine
    // because the lambda is used only within the constructor.
    auto sectionLabel = [&](const char* ar) {
        list->addWidget(
            new StyledLabel(HomeText::tr(ar), homeDateStyle(this, 15, 600, theme.onSurface), Qt::AlignLeft, true));
        list->addSpacing(10);
    };
    sectionLabel(QT_TRANSLATE_NOOP("HomeText", "تصحيح التاريخ الهجري"));
    // The tap only writes the setting. The chips move when the subscription below reports the
    // change and refresh() passes it to setCurrent().
    m_chips = new HijriCorrectionChips(m_settings.hijriCorrection.value(),
                                       [this](int value) { startDetached(m_settings.setHijriCorrection(value)); });
    m_chips->setObjectName(QStringLiteral("correctionChips"));
    list->addWidget(m_chips);
    list->addSpacing(28);

    sectionLabel(QT_TRANSLATE_NOOP("HomeText", "التحويل من ميلادي إلى هجري"));
    // The whole box is the tap target and opens the picker; its text is filled in by refresh().
    auto* box = new RoundedBox([this] { startDetached(pickDate()); }, 10);
    box->setColors(theme.dark ? withOpacity(Qt::white, 0.06) : QColor(0xF2, 0xF2, 0xF2), {});
    box->setObjectName(QStringLiteral("converterBox"));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(16, 10, 16, 10);
    boxRow->setSpacing(8);
    m_converterText = new StyledLabel({}, homeDateStyle(this, 15, 500, theme.onSurface), Qt::AlignLeft);
    m_converterText->setObjectName(QStringLiteral("converterText"));
    boxRow->addWidget(m_converterText, 1);
    auto* icon = new FaIcon(faRegular(0xF073), 16, AppTheme::of(this).mutedText);
    // Without this a press on the icon could stop there instead of reaching the box.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxRow->addWidget(icon);
    m_converterBox = box;
    list->addWidget(box);
    list->addSpacing(8);
    m_agreement =
        new StyledLabel({}, homeDateStyle(this, 14, 400, withOpacity(theme.onSurface, 0.65)), Qt::AlignLeft, true);
    m_agreement->setObjectName(QStringLiteral("agreement"));
    list->addWidget(m_agreement);
    list->addSpacing(28);

    sectionLabel(QT_TRANSLATE_NOOP("HomeText", "تنسيق التاريخ في واجهة التطبيق الرئيسية"));
    for (int i = 0; i < kFormatCount; ++i) {
        // The row's index is the format's value, matching the order in buildFormatOptions().
        auto* row = new FormatRow([this, i] { m_settings.setDateFormat(i); }, this);
        row->setObjectName(QStringLiteral("format%1").arg(i));
        m_formatRows.push_back(row);
        list->addWidget(row);
        list->addSpacing(6);
    }
    list->addStretch();
    area->setWidget(body);
    body->setAutoFillBackground(false);  // setWidget turns it on
    // A sheet built without a scroll controller simply scrolls by itself.
    if (scroll) scroll->attach(area);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);

    // Generic because the settings have different value types. The value passed in is ignored, as
    // refresh() reads the settings again.
    auto rebuild = [this](const auto&) { refresh(); };
    // Held in a member so that the subscriptions last as long as the sheet, which their callbacks
    // reach through `this`.
    m_subscriptions.push_back(std::make_unique<Subscription>(m_settings.hijriCorrection.subscribe(rebuild)));
    m_subscriptions.push_back(std::make_unique<Subscription>(m_settings.dateFormat.subscribe(rebuild)));
    m_subscriptions.push_back(std::make_unique<Subscription>(m_settings.useEasternNumerals.subscribe(rebuild)));
    // The labels and rows were created empty, so this first call gives them their text. It has to
    // come after the chips, labels and rows exist.
    refresh();
}

// Defined here, where Subscription is a complete type, as the unique pointers need in order to
// delete it.
DateSettingsSheet::~DateSettingsSheet() = default;

QCoro::Task<void> DateSettingsSheet::pickDate() {
    // The sheet can be closed while the picker is open, so it is watched across the wait.
    QPointer<DateSettingsSheet> self(this);
    const QLocale locale = converterPickerLocale(AppLanguage::isArabic(), m_settings.useEasternNumerals.value());
    auto picked = co_await m_picker(this, m_converterDate, QDate(1900, 1, 1), QDate(2100, 1, 1), locale);
    // `self` is tested before any member is touched. A cancelled or invalid pick leaves the
    // earlier date in place.
    if (!self || !picked || !picked->isValid()) co_return;
    m_converterDate = *picked;
    refresh();
}

// Rebuilds every text that depends on the settings, whichever one changed: the correction affects
// the converter and the format examples alike, and the digit style affects the chips too.
void DateSettingsSheet::refresh() {
    const int correction = m_settings.hijriCorrection.value();
    m_chips->setCurrent(correction);
    m_converterText->setStyledText(converterText(m_converterDate));
    m_agreement->setStyledText(agreementLine(m_converterDate, correction));
    // Read again on each refresh, so the examples follow the clock if the day changes while the
    // sheet is open.
    const QDate today = Clock::get().now().date();
    const QStringList options = buildFormatOptions(today, hijriOf(today, correction));
    const int chosen = m_settings.dateFormat.value();
    // The cast holds because the constructor puts nothing but FormatRow objects into this list. A
    // stored value outside the range matches no row and leaves all of them unselected.
    for (int i = 0; i < kFormatCount; ++i) static_cast<FormatRow*>(m_formatRows[i])->show(options.at(i), i == chosen);
}

SheetRoute* openDateSettingsSheet(QWidget* host, AppearanceSettings& settings, ConverterDatePicker picker) {
    // The builder keeps the settings by reference and the picker by copy, so the settings have to
    // outlive the open sheet while the caller's picker need not.
    return SmoothDraggableSheet::open(
        host,
        [&settings, picker](QWidget* parent, SheetScrollController* scroll) -> QWidget* {
            return new DateSettingsSheet(settings, scroll, picker, parent);
        },
        0.88, 0.94, 0.55);
}
