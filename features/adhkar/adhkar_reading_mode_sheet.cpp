/*
 * Builds a picker of two cards, tap and scroll, and opens it in an adaptive sheet. A click on a
 * card calls the picker's callback, which closes the sheet with the mode's name as its value; the
 * awaiting function turns that name back into a mode, so the two name functions must stay
 * inverses. Both ways of opening share sheetOptions and the initial size, and differ only in what
 * the caller gets back. Each card paints its background, icon and check around two child labels,
 * so the layout margins and the painted positions have to agree.
 */
#include "features/adhkar/adhkar_reading_mode_sheet.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr qreal kInitialSize = 0.52;
constexpr FaGlyph kCircledCheckGlyph = faSolid(0xF058);  // check in a circle

// One option card: icon, title and description, painted as a rounded card;
// accent-tinted with a check mark when it is the current mode.
class ModeOption : public QAbstractButton {
public:
    ModeOption(FaGlyph glyph, QString title, QString description, bool current, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_current(current) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(title);
        setAccessibleDescription(description);
        auto* layout = new QVBoxLayout(this);
        // Room for the icon at the start side and the check at the end;
        // margins are not mirrored, and the sheet is always right to left.
        layout->setContentsMargins(current ? 48 : 16, 14, 64, 14);
        layout->setSpacing(4);
        m_title = new QLabel(title, this);
        m_title->setFont(interfaceFont(16, QFont::Bold));
        m_title->setWordWrap(true);
        m_description = new QLabel(description, this);
        m_description->setFont(interfaceFont(13, QFont::Normal));
        m_description->setWordWrap(true);
        for (QLabel* l : {m_title, m_description}) {
            // Clicks on the text must reach the button underneath, or only the bare parts of the
            // card would respond.
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            l->setTextFormat(Qt::PlainText);
            layout->addWidget(l);
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    // The labels wrap, so a narrower card needs more height; the layout works out how much for a
    // given width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return layout()->totalHeightForWidth(w); }
    bool isCurrent() const { return m_current; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // QAbstractButton handles Space by itself; Return and Enter are turned into a click here,
        // so they go through the same clicked signal.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }

    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        const QColor accent = QColor::fromRgba(AppColors::kAccentGold);
        // Colours are looked up at paint time rather than in the constructor, so the labels follow
        // a theme change.
        for (QLabel* l : {m_title, m_description}) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, l == m_title ? theme.onSurface : AppColors::mutedText(this));
            l->setPalette(p);
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The one-pixel inset keeps the border inside the widget: the widest pen is 1.6, which
        // reaches 0.8 beyond the path.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        QColor fill = m_current ? accent : theme.cardFill;
        // Only the current card is tinted with the accent; the fill stays faint so that the text
        // on it remains readable.
        if (m_current) fill.setAlphaF(theme.dark ? 0.18 : 0.12);
        p.fillPath(shape, fill);
        QColor border = m_current ? accent : theme.cardBorder;
        // Focus borrows the accent border but not the tint or the check, so a focused card still
        // differs from the current one.
        if (hasFocus()) border = accent;
        p.setPen(QPen(border, m_current || hasFocus() ? 1.6 : 1.0));
        p.drawPath(shape);

        // The icon at the start side (the right in right-to-left).
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // In a card 400 wide the box runs from 1 to 399, so right to left the icon spans 351 to
        // 383. The text ends at 336, because of the 64 right margin, and stays clear of it.
        const qreal iconX = rtl ? box.right() - 48 : box.left() + 16;
        const QRectF iconBox(iconX, box.center().y() - 16, 32, 32);
        QColor badge = accent;
        badge.setAlphaF(0.16);
        p.setPen(Qt::NoPen);
        p.setBrush(badge);
        p.drawEllipse(iconBox);
        FaIcon::paint(p, iconBox.adjusted(8, 8, -8, -8), m_glyph, 16, accent);
        if (m_current) {
            // Right to left the check spans 15 to 35, inside the 48 left margin that only the
            // current card gets.
            const qreal checkX = rtl ? box.left() + 14 : box.right() - 34;
            FaIcon::paint(p, QRectF(checkX, box.center().y() - 10, 20, 20), kCircledCheckGlyph, 20, accent);
        }
    }

private:
    FaGlyph m_glyph;
    bool m_current;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
};

AdaptiveSheetOptions sheetOptions(std::optional<AdhkarReadingMode> current) {
    AdaptiveSheetOptions options;
    options.minSize = 0.4;
    options.maxSize = 0.7;
    options.builder = [current](QWidget*) -> QWidget* {
        // The callback has to be made before the picker it closes exists, so it captures a shared
        // slot that is filled right after construction. The QPointer in it turns null if the
        // picker is destroyed, and a late choice then does nothing.
        auto holder = std::make_shared<QPointer<QWidget>>();
        auto* picker = new AdhkarReadingModePicker(current, [holder](AdhkarReadingMode mode) {
            // The sheet's result is the mode's name, not the enum, which is why the awaiting side
            // checks for a string.
            if (*holder) SmoothDraggableSheet::close(*holder, adhkarReadingModeName(mode));
        });
        *holder = picker;
        return picker;
    };
    return options;
}

}  // namespace

QString adhkarReadingModeName(AdhkarReadingMode mode) {
    return mode == AdhkarReadingMode::scroll ? QStringLiteral("scroll") : QStringLiteral("tap");
}

AdhkarReadingMode adhkarReadingModeFromName(const QString& name) {
    // The match is exact and case-sensitive: "Scroll" reads as tap.
    return name == QLatin1String("scroll") ? AdhkarReadingMode::scroll : AdhkarReadingMode::tap;
}

FaGlyph adhkarReadingModeGlyph(AdhkarReadingMode mode) {
    return mode == AdhkarReadingMode::scroll ? faSolid(0xF338) : faSolid(0xF25A);
}

AdhkarReadingModePicker::AdhkarReadingModePicker(std::optional<AdhkarReadingMode> current,
                                                 std::function<void(AdhkarReadingMode)> onChoose, QWidget* parent)
    : QWidget(parent) {
    // The adhkar screens read right to left whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(10);

    // The drag handle.
    auto* handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("reading-mode-handle"));
    handle->setFixedSize(40, 5);
    handle->setAutoFillBackground(true);
    QPalette handlePalette = handle->palette();
    // Taken once here, unlike the card colours, which are looked up at each paint.
    QColor handleColor = AppColors::mutedText(this);
    handleColor.setAlphaF(0.45);
    handlePalette.setColor(QPalette::Window, handleColor);
    handle->setPalette(handlePalette);
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(6);

    auto* title = new QLabel(QCoreApplication::translate("AdhkarReadingModeSheet", "كيف تحب أن تقرأ الأذكار؟"), this);
    title->setObjectName(QStringLiteral("reading-mode-title"));
    title->setFont(interfaceFont(20, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto* hint = new QLabel(
        QCoreApplication::translate("AdhkarReadingModeSheet", "يمكنك تغيير هذا في أي وقت من أعلى الشاشة."), this);
    hint->setFont(interfaceFont(13, QFont::Normal));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    setTextColour(hint, AppColors::mutedText(this));
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addSpacing(6);

    // Builds and wires one card. Comparing an empty optional with a mode gives false, so with no
    // current mode neither card is marked.
    const auto add = [&](AdhkarReadingMode mode, FaGlyph glyph, const QString& name, const QString& description) {
        auto* option = new ModeOption(glyph, name, description, current == mode, this);
        // ModeOption is local to this file, so the property is how outside code can tell which
        // card is current.
        option->setProperty("current", current == mode);
        option->setObjectName(QStringLiteral("reading-mode-") + adhkarReadingModeName(mode));
        // With the picker as context object, the connection ends when the picker is destroyed.
        connect(option, &QAbstractButton::clicked, this, [onChoose, mode] {
            if (onChoose) onChoose(mode);
        });
        layout->addWidget(option);
        return option;
    };
    m_tap = add(AdhkarReadingMode::tap, adhkarReadingModeGlyph(AdhkarReadingMode::tap),
                QCoreApplication::translate("AdhkarReadingModeSheet", "ذكر واحد، بالنقر"),
                QCoreApplication::translate("AdhkarReadingModeSheet",
                                            "يملأ الذكر الشاشة، وكل نقرة تحسب مرة، وعند اكتمالها ينتقل وحده."));
    m_scroll = add(AdhkarReadingMode::scroll, adhkarReadingModeGlyph(AdhkarReadingMode::scroll),
                   QCoreApplication::translate("AdhkarReadingModeSheet", "القائمة كاملة، بالتمرير"),
                   QCoreApplication::translate("AdhkarReadingModeSheet",
                                               "كل أذكار القسم في صفحة واحدة تمرّرها، والعدّاد بجانب كل ذكر."));
    layout->addStretch(1);
    setTabOrder(m_tap, m_scroll);
    // Focus given to the picker lands on the current card, or on tap when there is none, so Return
    // at once confirms the present mode.
    setFocusProxy(current == AdhkarReadingMode::scroll ? m_scroll : m_tap);
}

QWidget* AdhkarReadingModePicker::optionFor(AdhkarReadingMode mode) const {
    // Returned as a plain QWidget, since the card type is not visible outside this file.
    return mode == AdhkarReadingMode::scroll ? m_scroll : m_tap;
}

SheetRoute* openAdhkarReadingModeSheet(QWidget* context, std::optional<AdhkarReadingMode> current) {
    return openAdaptiveSheet(context, kInitialSize, sheetOptions(current));
}

QCoro::Task<std::optional<AdhkarReadingMode>> showAdhkarReadingModeSheet(QWidget* context,
                                                                         std::optional<AdhkarReadingMode> current) {
    const QVariant value = co_await showAdaptiveSheet(context, kInitialSize, sheetOptions(current));
    // This check must come before the name is read: a sheet dismissed without a choice yields no
    // string, and the name conversion would turn that into tap instead of no choice.
    if (value.metaType().id() != QMetaType::QString) co_return std::nullopt;
    co_return adhkarReadingModeFromName(value.toString());
}
