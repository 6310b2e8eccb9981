/*
 * Builds two settings pages: the look of the prayer live activity, and the layout of the home
 * page. On the first, observers build groups of rows and pickers from the shared
 * AppearanceSettings. A tap on a background chip runs through the picker's handleTap to a settings
 * setter, and the stored value comes back through a subscription to setState, so a chip does not
 * mark itself selected. The second page opens the layout panel in a sheet, or resets the layout
 * after a confirmation. The colour sheet, the confirmation and the reset are awaited, so the code
 * after them must allow for widgets that have gone in the meantime.
 */
#include "features/settings/screens/settings_widgets_screen.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "features/settings/notifications/notification_panel.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/in_window_confirm.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "core/startup/detached_task.h"
#include "features/home/layout/home_feed_layout_panel.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/settings/accent/accent_color_picker.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Used both between columns and between lines, so heightForWidth and place must go on sharing it
// or the last line of chips would be cut off.
constexpr int kChipGap = 16;

// Keeps the top byte as alpha, which the plain QColor(QRgb) constructor would drop. A value whose
// alpha byte is 0 therefore paints nothing, which is why custom colours are OR-ed with 0xFF000000
// before they are used as a fill.
QColor color(quint32 argb) { return QColor::fromRgba(argb); }

// Holds a subscription for as long as its owner lives.
class SubscriptionKeeper : public QObject {
public:
    SubscriptionKeeper(QObject* owner, Subscription subscription)
        : QObject(owner), m_subscription(std::move(subscription)) {}

private:
    Subscription m_subscription;
};

// The keeper becomes a child of the owner, so Qt deletes it with the owner and nobody has to hold
// the pointer. Callbacks that capture a picker as a bare pointer depend on this.
void keepWhileAlive(QObject* owner, Subscription subscription) {
    new SubscriptionKeeper(owner, std::move(subscription));
}

// A group's content inside a padded box (pickers are not rows).
QWidget* padded(QWidget* content) {
    // The box has no parent yet; whoever takes the returned widget owns it, and the content with
    // it, since the layout reparents the content to the box.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(content);
    return box;
}

}  // namespace

// Built on each call, so that the labels follow the interface language.
QList<BgStyleOption> bgStyleOptions() {
    // The ids are what gets stored and compared in inkBackground, paintEvent and handleTap, while
    // the names are only shown. An id changed here alone would make its chip paint as black.
    return {
        {QStringLiteral("black"), QCoreApplication::translate("SettingsWidgetsScreen", "أسود")},
        {QStringLiteral("translucent"), QCoreApplication::translate("SettingsWidgetsScreen", "داكن شفاف")},
        {QStringLiteral("accent"), QCoreApplication::translate("SettingsWidgetsScreen", "بلون التمييز")},
        {QStringLiteral("white"), QCoreApplication::translate("SettingsWidgetsScreen", "أبيض")},
        {QStringLiteral("custom"), QCoreApplication::translate("SettingsWidgetsScreen", "مخصّص")},
    };
}

namespace BgStylePreview {

// For example 0xFFC8A050 gives 200, 160, 80 × 0.3 = 60, 48, 24, so 0xFF3C3018. A scaled byte stays
// below 256, so the shifted parts cannot overlap.
quint32 dimmedAccent(quint32 accent) {
    auto dim = [](quint32 byte) { return static_cast<quint32>(std::lround(byte * 0.3)); };
    return 0xFF000000u | (dim((accent >> 16) & 0xFF) << 16) | (dim((accent >> 8) & 0xFF) << 8) | dim(accent & 0xFF);
}

// Has to agree with the fills in paintEvent, because the dot and bars are judged against this
// colour. The translucent card is a gradient with no single colour, so a fixed grey stands for it.
// An unknown style counts as black, as it does when the card is painted.
quint32 inkBackground(const QString& style, quint32 accent, quint32 custom) {
    if (style == QLatin1String("translucent")) return 0xFF737373;
    if (style == QLatin1String("accent")) return dimmedAccent(accent);
    if (style == QLatin1String("white")) return 0xFFFFFFFF;
    if (style == QLatin1String("custom")) return custom | 0xFF000000u;
    return 0xFF000000;
}

quint32 accentOn(quint32 accent, quint32 background) {
    const QColor a = color(accent), bg = color(background);
    if (contrastRatio(a, bg) >= 3) return accent;
    const QColor ink = inkOn(bg);
    // Steps from the accent towards the ink and stops at the first mix that passes, which keeps as
    // much of the accent as the contrast allows. The divisor must stay 24.0: with integers the
    // share would be 0 until the last step.
    for (int i = 1; i <= 24; ++i) {
        // Judged as stored, in whole bytes: rounding can lose the last bit
        // of contrast.
        const quint32 mixed = mixColors(a, ink, i / 24.0).rgba();
        if (contrastRatio(color(mixed), bg) >= 3) return mixed;
    }
    return ink.rgba();
}

}  // namespace BgStylePreview

// The name is painted, not held in a label, so it is also set as the accessible name for screen
// readers. Strong focus lets the chip be reached by Tab as well as by click, which keyPressEvent
// needs.
BgStyleChip::BgStyleChip(BgStyleOption option, bool selected, quint32 accent, quint32 custom,
                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_option(std::move(option)), m_selection(selected, this), m_accent(accent), m_custom(custom),
      m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("bgStyleChip"));
    setAccessibleName(m_option.name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Repaints for the colours only when one of them differs, as the picker calls this on every chip
// at each change. The selection is passed on separately, so a new colour does not disturb its
// animation.
void BgStyleChip::setState(bool selected, quint32 accent, quint32 custom) {
    if (accent != m_accent || custom != m_custom) {
        m_accent = accent;
        m_custom = custom;
        update();
    }
    m_selection.setSelected(selected);
}

// The common end of mouse and keyboard activation. It only reports the tap; the selection moves
// when the picker later calls setState.
void BgStyleChip::tap() {
    if (m_onTap) m_onTap();
}

void BgStyleChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.25 is half the widest border, 2.5, so the selected border is not clipped at
    // the widget's edges. At a width of 100 the card runs from 1.25 to 98.75.
    const QRectF card(1.25, 1.25, width() - 2.5, 56);
    const QString& id = m_option.id;
    // The card's background.
    if (id == QLatin1String("translucent")) {
        // Two layers: the accent fading out from the top right to the bottom left, then black at
        // 55% (alpha 140) over it. The order matters, since the black has to darken the glow.
        QLinearGradient glow(card.topRight(), card.bottomLeft());
        glow.setColorAt(0, fadedBy(color(m_accent), 0.55));
        glow.setColorAt(1, fadedBy(color(m_accent), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(card, 12, 12);
        p.setBrush(QColor(0, 0, 0, qRound(255 * 0.55)));
        p.drawRoundedRect(card, 12, 12);
    } else {
        // The custom colour is made opaque here just as in inkBackground, so the ink is chosen for
        // the colour really painted.
        const quint32 fill = id == QLatin1String("accent")   ? BgStylePreview::dimmedAccent(m_accent)
                             : id == QLatin1String("white")  ? 0xFFFFFFFF
                             : id == QLatin1String("custom") ? (m_custom | 0xFF000000u)
                                                             : 0xFF000000;
        p.setPen(Qt::NoPen);
        p.setBrush(color(fill));
        p.drawRoundedRect(card, 12, 12);
    }
    // The dot and the two bars, in inks readable on the background.
    const quint32 ink = BgStylePreview::inkBackground(id, m_accent, m_custom);
    const QColor bars = inkOn(color(ink));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal cy = card.center().y();
    // The preview is mirrored by hand, as QPainter does not follow the layout direction. With a
    // width of 100 the dot spans 11.25 to 25.25 from left to right, and 74.75 to 88.75 from right
    // to left.
    qreal x = rtl ? card.right() - 10 - 14 : card.left() + 10;
    p.setBrush(color(BgStylePreview::accentOn(m_accent, ink)));
    p.drawEllipse(QRectF(x, cy - 7, 14, 14));
    // This is the bars' edge nearest the dot, 8 away from it. Right to left it is their right
    // edge, so each bar's length is subtracted to find where its rectangle starts: 66.75 − 44 =
    // 22.75 at a width of 100.
    const qreal barsStart = rtl ? x - 8 : x + 14 + 8;
    p.setBrush(fadedBy(bars, 0.85));
    p.drawRoundedRect(rtl ? QRectF(barsStart - 44, cy - 7.5, 44, 5) : QRectF(barsStart, cy - 7.5, 44, 5), 2.5, 2.5);
    p.setBrush(fadedBy(bars, 0.40));
    p.drawRoundedRect(rtl ? QRectF(barsStart - 28, cy + 2.5, 28, 5) : QRectF(barsStart, cy + 2.5, 28, 5), 2.5, 2.5);
    // The border tells the selected chip.
    const QColor text = settingsTextColor(this);
    p.setBrush(Qt::NoBrush);
    // Opacity and thickness both follow the selection's progress, so the border grows in step with
    // the animation.
    p.setPen(QPen(fadedBy(text, m_selection.between(0.15, 0.9)), m_selection.between(1, 2.5)));
    p.drawRoundedRect(card, 12, 12);
    if (hasFocus()) {
        p.setPen(QPen(color(AppColors::kAccentGold), 1.5, Qt::DashLine));
        // Drawn one unit outside the border with the radius raised from 12 to 13, so the two
        // curves stay parallel and focus can be told from selection.
        p.drawRoundedRect(card.adjusted(-1, -1, 1, 1), 13, 13);
    }
    // The weight switches at once with the selected state, while the text's opacity below follows
    // the animation.
    p.setFont(lightTheme().text.labelSmall.withSize(12).withWeight(m_selection.selected() ? 800 : 500).font());
    p.setPen(fadedBy(text, m_selection.between(0.7, 0.9)));
    p.drawText(QRectF(0, card.bottom() + 6, width(), height() - card.bottom() - 6), Qt::AlignHCenter | Qt::AlignTop,
               m_option.name);
}

// Acts on release, and only inside the chip, so a press can be called off by dragging away before
// letting go.
void BgStyleChip::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void BgStyleChip::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) {
        tap();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that the parents can still
    // handle them.
    QWidget::keyPressEvent(e);
}

// The chips are placed by hand without a layout, so the picker must report its own height through
// heightForWidth for a surrounding layout to give it room for both lines.
BackgroundStylePicker::BackgroundStylePicker(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("backgroundStylePicker"));
    if (!m_options.requestColor) m_options.requestColor = showAccentColorPickerSheet;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const BgStyleOption& option : bgStyleOptions()) {
        // Copied for the lambda, which runs long after the loop's option is gone. The lambda may
        // hold this because the chips are children of the picker.
        const QString id = option.id;
        m_chips.append(new BgStyleChip(
            option, option.id == m_options.style, m_options.accent, m_options.custom,
            [this, id] { startDetached(handleTap(id)); }, this));
    }
}

// The values are stored as well as passed on, because handleTap opens the colour sheet at
// m_options.custom. A style that matches no id leaves every chip unselected.
void BackgroundStylePicker::setState(const QString& style, quint32 accent, quint32 custom) {
    m_options.style = style;
    m_options.accent = accent;
    m_options.custom = custom;
    for (BgStyleChip* chip : m_chips) chip->setState(chip->styleId() == style, accent, custom);
}

// The id is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the colour sheet suspends it. The other styles finish without suspending.
QCoro::Task<void> BackgroundStylePicker::handleTap(QString id) {
    if (id != QLatin1String("custom")) {
        if (m_options.onStyle) m_options.onStyle(id);
        co_return;
    }
    // The actions are copied: the picker may be rebuilt while the sheet is open.
    const auto onCustom = m_options.onCustomColor;
    const auto onStyle = m_options.onStyle;
    // After this line only locals are used, since the picker may no longer exist when the sheet
    // closes.
    const auto chosen = co_await m_options.requestColor(this, m_options.custom);
    if (!chosen) co_return;
    // The colour goes first, so that by the time the style becomes "custom" the new colour has
    // been handed over and the old one is not shown under the new style.
    if (onCustom) onCustom(*chosen);
    if (onStyle) onStyle(id);
}

int BackgroundStylePicker::heightForWidth(int) const {
    // Division rounded up: 5 chips give (5 + 2) / 3 = 2 lines, so 2 × 84 + 16 = 184. With no chips
    // the result is 0, as qMax keeps the gap count from going negative. The width plays no part,
    // because there are three columns at any width.
    const int lines = (static_cast<int>(m_chips.size()) + 2) / 3;
    return lines * 84 + qMax(0, lines - 1) * kChipGap;
}

// setGeometry is not mirrored by Qt, so the columns are reversed here for right to left. At a
// width of 332 each chip is 100 wide at x = 0, 116 and 232, or 232, 116 and 0 when mirrored; the
// second line starts at y = 100.
void BackgroundStylePicker::place(int width) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Two gaps separate three columns. The lower bound of 1 keeps the width positive when the
    // picker is narrower than its gaps.
    const int chipWidth = qMax(1, (width - 2 * kChipGap) / 3);
    for (int i = 0; i < m_chips.size(); ++i) {
        const int column = i % 3, line = i / 3;
        const int x = column * (chipWidth + kChipGap);
        m_chips[i]->setGeometry(rtl ? width - x - chipWidth : x, line * (84 + kChipGap), chipWidth, 84);
    }
}

void BackgroundStylePicker::resizeEvent(QResizeEvent*) { place(width()); }

SettingsWidgetsScreen::SettingsWidgetsScreen(QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<AppearanceSettings>()) {
    setObjectName(QStringLiteral("settingsWidgetsScreen"));
    // The lambdas below outlive this constructor. Capturing s by reference binds them to the
    // settings object itself, not to this local name, so that object must outlive the screen.
    AppearanceSettings& s = m_settings;

    auto* live = new SettingsObserver([&s] {
        // Read once per build. The two rows below are disabled while this is off but still show
        // their own stored values, which the main switch does not change.
        const bool on = s.prayerLiveActivityEnabled.value();
        return new SettingsGroup(SettingsGroupOptions{
            .footer = QCoreApplication::translate(
                "SettingsWidgetsScreen",
                "النشاط المباشر يعرض عدّاد الصلاة القادمة على شاشة القفل وفي الجزيرة الديناميكية "
                "على أجهزة iPhone المدعومة."),
            .rows = {new SettingsSwitchRow(
                         {.title = QCoreApplication::translate("SettingsWidgetsScreen", "النشاط المباشر للصلاة"),
                          .subtitle =
                              QCoreApplication::translate("SettingsWidgetsScreen", "تشغيل العدّاد الحي للصلاة القادمة."),
                          .value = on,
                          .onChanged = [&s](bool v) { s.setPrayerLiveActivityEnabled(v); }}),
                     new SettingsSwitchRow(
                         {.title = QCoreApplication::translate("SettingsWidgetsScreen", "بانر شاشة القفل"),
                          .subtitle = QCoreApplication::translate("SettingsWidgetsScreen",
                                                                  "لوحة العدّاد الكبيرة على شاشة القفل."),
                          .value = s.prayerLaShowLockScreen.value(),
                          .onChanged = [&s](bool v) { s.setPrayerLaShowLockScreen(v); },
                          .enabled = on}),
                     new SettingsSwitchRow(
                         {.title = QCoreApplication::translate("SettingsWidgetsScreen", "الجزيرة الديناميكية"),
                          .subtitle = QCoreApplication::translate("SettingsWidgetsScreen",
                                                                  "العدّاد والأيقونة في الجزيرة الديناميكية."),
                          .value = s.prayerLaShowDynamicIsland.value(),
                          .onChanged = [&s](bool v) { s.setPrayerLaShowDynamicIsland(v); },
                          .enabled = on})},
        });
    });
    // Every value the builder reads is watched; a value left out would leave its row stale when it
    // changes elsewhere.
    live->watch(s.prayerLiveActivityEnabled)->watch(s.prayerLaShowLockScreen)->watch(s.prayerLaShowDynamicIsland);

    // While the live activity is off the pickers are faded and take no
    // input; the groups' titles and footers stay as they are.
    auto dimmedUnlessLive = [&s](QWidget* content) {
        // The switch is read once, when the group is built, so this works only inside an observer
        // that watches it. Disabling the content also disables the picker inside it, and the
        // effect belongs to the content and goes with it. The builders capture this helper by copy
        // because it is a local.
        const bool on = s.prayerLiveActivityEnabled.value();
        content->setEnabled(on);
        auto* fade = new QGraphicsOpacityEffect(content);
        fade->setOpacity(on ? 1.0 : 0.4);
        content->setGraphicsEffect(fade);
        return content;
    };

    // The groups are built again only when the live activity is switched;
    // a new colour or style moves the selection of the pickers in place, so
    // it can animate.
    auto* accent = new SettingsObserver([&s, dimmedUnlessLive] {
        // The setting is delivered as a 64-bit integer and narrowed to the 32 bits of an ARGB
        // value. An opaque colour such as 0xFFFFFFFF would not fit a signed 32-bit integer.
        auto* picker = new AccentColorPicker(static_cast<quint32>(s.prayerLaAccentColor.value()),
                                             [&s](quint32 argb) { s.setPrayerLaAccentColor(argb); });
        // Tied to the picker and not to the screen: a rebuild makes a new picker, and a
        // subscription that outlived the old one would call into a deleted widget.
        keepWhileAlive(picker, s.prayerLaAccentColor.subscribe(
                                   [picker](qint64 argb) { picker->setCurrent(static_cast<quint32>(argb)); }));
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsWidgetsScreen", "لون التمييز"),
            .footer =
                QCoreApplication::translate("SettingsWidgetsScreen", "يُستخدم لتلوين العدّاد والأيقونة وشريط التقدّم."),
            .rows = {dimmedUnlessLive(padded(picker))},
        });
    });
    accent->watch(s.prayerLiveActivityEnabled);

    auto* background = new SettingsObserver([&s, dimmedUnlessLive] {
        // requestColor is left empty, so the picker's constructor fills in the standard colour
        // sheet.
        auto* picker = new BackgroundStylePicker({
            .style = s.prayerLaBackgroundStyle.value(),
            .accent = static_cast<quint32>(s.prayerLaAccentColor.value()),
            .custom = static_cast<quint32>(s.prayerLaCustomBackgroundColor.value()),
            .onStyle = [&s](const QString& style) { s.setPrayerLaBackgroundStyle(style); },
            .onCustomColor = [&s](quint32 argb) { s.setPrayerLaCustomBackgroundColor(argb); },
        });
        // Reads all three values afresh instead of using the one delivered, because setState takes
        // them together. The accent is among them since the chips' previews are drawn with it. The
        // lambda is copied into each of the three subscriptions.
        const auto show = [&s, picker] {
            picker->setState(s.prayerLaBackgroundStyle.value(), static_cast<quint32>(s.prayerLaAccentColor.value()),
                             static_cast<quint32>(s.prayerLaCustomBackgroundColor.value()));
        };
        keepWhileAlive(picker, s.prayerLaBackgroundStyle.subscribe([show](const QString&) { show(); }));
        keepWhileAlive(picker, s.prayerLaAccentColor.subscribe([show](qint64) { show(); }));
        keepWhileAlive(picker, s.prayerLaCustomBackgroundColor.subscribe([show](qint64) { show(); }));
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsWidgetsScreen", "خلفية النشاط المباشر"),
            .footer = QCoreApplication::translate("SettingsWidgetsScreen", "شكل خلفية البانر على شاشة القفل."),
            .rows = {dimmedUnlessLive(padded(picker))},
        });
    });
    background->watch(s.prayerLiveActivityEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPage(QCoreApplication::translate("SettingsWidgetsScreen", "الودجات والنشاط المباشر"),
                                       {live, notification_kit::gap(32), accent, notification_kit::gap(32), background},
                                       100, this));
}

SettingsHomeLayoutScreen::SettingsHomeLayoutScreen(Confirm confirm, QWidget* parent)
    : QWidget(parent), m_confirm(std::move(confirm)) {
    setObjectName(QStringLiteral("settingsHomeLayoutScreen"));
    // A caller can supply its own confirmation; the in-window question is used only when none was
    // given.
    if (!m_confirm) {
        // The lambda is a coroutine and captures nothing, so its frame does not depend on the
        // closure staying alive while the question is open. Keep it that way, or pass what it
        // needs as parameters.
        m_confirm = [](QWidget* context) -> QCoro::Task<bool> {
            // Asked inside the window: a window of its own cut the title short.
            // The arguments are made before the suspension: this compiler
            // mishandles braced lists and literals inside a co_await.
            const QString title = QCoreApplication::translate("SettingsWidgetsScreen", "إعادة التخطيط الافتراضي؟");
            const QString text = QCoreApplication::translate(
                "SettingsWidgetsScreen", "سيُعاد ترتيب بطاقات الصفحة الرئيسية وتظهر كلها كما عند التثبيت الأول.");
            const QString yes = QCoreApplication::translate("SettingsWidgetsScreen", "إعادة");
            const QString no = QCoreApplication::translate("SettingsWidgetsScreen", "إلغاء");
            co_return co_await InWindowConfirm::ask(context, title, text, yes, no, true);
        };
    }
    auto* group = new SettingsGroup(SettingsGroupOptions{
        .title = QCoreApplication::translate("SettingsWidgetsScreen", "البطاقات"),
        .footer = QCoreApplication::translate("SettingsWidgetsScreen",
                                              "إعادة التخطيط تُرجع الترتيب الافتراضي وتُظهر كل البطاقات."),
        .rows = {new SettingsRow({.title = QCoreApplication::translate("SettingsWidgetsScreen", "تخصيص تخطيط الرئيسية"),
                                  .subtitle = QCoreApplication::translate("SettingsWidgetsScreen",
                                                                          "ترتيب البطاقات وإظهارها أو إخفاؤها"),
                                  .icon = faSolid(0xF0DB),
                                  .onTap = [this] { openLayoutSheet(); }}),
                 new SettingsRow(
                     {.title = QCoreApplication::translate("SettingsWidgetsScreen", "إعادة التخطيط الافتراضي"),
                      .icon = faSolid(0xF2EA),
                      .onTap = [this] { startDetached(confirmReset()); }})},
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new SettingsPage(QCoreApplication::translate("SettingsWidgetsScreen", "الصفحة الرئيسية"), {group}, 100, this));
}

// The builder makes a fresh panel for each sheet and links the panel's list to the sheet's scroll
// controller, so that both work on the same scrolling. Either may be null, in which case the panel
// is returned unlinked.
void SettingsHomeLayoutScreen::openLayoutSheet() {
    AdaptiveSheetOptions options;
    options.scrollableBuilder = [](QWidget*, SheetScrollController* controller) -> QWidget* {
        auto* panel = new HomeFeedLayoutPanel;
        if (controller && panel->listScrollArea()) controller->attach(panel->listScrollArea());
        return panel;
    };
    options.maxSize = 0.94;
    openAdaptiveSheet(this, 0.6, std::move(options));
}

QCoro::Task<void> SettingsHomeLayoutScreen::confirmReset() {
    // The screen can be closed while the question or the reset is pending. The guarded pointer
    // lives in the coroutine's frame and turns null when the screen is destroyed, so it must be
    // checked after each co_await before this is used.
    QPointer<SettingsHomeLayoutScreen> self(this);
    const bool yes = co_await m_confirm(this);
    // The order counts: the pointer is tested before isVisible is called through it. A yes that
    // arrives once the screen is hidden or gone resets nothing.
    if (!yes || !self || !self->isVisible()) co_return;
    co_await HomeLayoutController::ensureRegistered().resetToDefaults();
    // By now the reset has finished; if the screen has gone, only the toast is left out, as it
    // needs a living widget to attach to.
    if (!self) co_return;
    AppToast::show(this, QCoreApplication::translate("SettingsWidgetsScreen", "تمت إعادة تخطيط الصفحة الرئيسية"),
                   faSolid(0xF00C));
}
