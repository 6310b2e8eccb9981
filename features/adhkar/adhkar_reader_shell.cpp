/*
 * Turns the dhikr on screen into what can be shared, and runs the menu that offers it.
 * AdhkarReaderSharePayload renders itself as plain text or as a card; AdhkarShareMenuButton holds
 * a payload, opens the menu and passes the chosen value to handleShareMenuSelection(), which
 * copies, shares, calls the PDF callback or opens the card studio. The menu and the studio run
 * detached, so code that answers them must allow for widgets that have gone in the meantime.
 */
#include "features/adhkar/adhkar_reader_shell.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/share_sheet.h"
#include "features/adhkar/adhkar_completion_screen.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/share/dhikr_cards.h"

#include <QCoreApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr FaGlyph kCopyGlyph = faRegular(0xF0C5);
constexpr FaGlyph kShareGlyph = faSolid(0xF1E0);
constexpr FaGlyph kPdfGlyph = faRegular(0xF1C1);
constexpr FaGlyph kImageGlyph = faRegular(0xF03E);
constexpr FaGlyph kAlertGlyph = faSolid(0xF06A);

}  // namespace

// Returns an empty string when there is nothing to say, which the callers test to leave the line
// out. The translation context is spelled out because a free function has no tr() of its own.
QString adhkarRepeatLabel(int count) {
    switch (count) {
    case 2:
        return QCoreApplication::translate("AdhkarReaderShell", "مرتان");
    case 3:
        return QCoreApplication::translate("AdhkarReaderShell", "ثلاث مرات");
    case 4:
        return QCoreApplication::translate("AdhkarReaderShell", "أربع مرات");
    case 5:
        return QCoreApplication::translate("AdhkarReaderShell", "خمس مرات");
    case 6:
        return QCoreApplication::translate("AdhkarReaderShell", "ست مرات");
    case 7:
        return QCoreApplication::translate("AdhkarReaderShell", "سبع مرات");
    case 8:
        return QCoreApplication::translate("AdhkarReaderShell", "ثمان مرات");
    case 9:
        return QCoreApplication::translate("AdhkarReaderShell", "تسع مرات");
    case 10:
        return QCoreApplication::translate("AdhkarReaderShell", "عشر مرات");
    default:
        break;
    }
    // The switch took 2 to 10, so this removes 1, 0 and negatives and leaves 11 and up for the
    // plural form.
    if (count <= 1) return {};
    // Past ten the number, with the noun in the form Arabic gives it for
    // that number (مرةً for 11 to 99, مرة from 100, مرات again for 103).
    return formatNumerals(QCoreApplication::translate("AdhkarReaderShell", "%n مرة", nullptr, count));
}

// The parameter order is not the output order, and four neighbouring parameters are strings, so a
// swapped call still compiles. Source and reference are tested untrimmed: one made of spaces keeps
// its paragraph here, while card() drops it.
QString AdhkarReaderShell::formatShareText(int count, const QString& reference, const QString& source,
                                           const QString& text, const QString& title) {
    QStringList parts{title, text};
    if (!source.isEmpty()) parts << source;
    if (!reference.isEmpty()) parts << reference;
    if (const QString repeat = adhkarRepeatLabel(count); !repeat.isEmpty()) parts << repeat;
    return parts.join(QStringLiteral("\n\n"));
}

QString AdhkarReaderSharePayload::formattedText() const {
    return AdhkarReaderShell::formatShareText(count, reference, source, text, title);
}

DhikrCard AdhkarReaderSharePayload::card() const {
    QStringList footer;
    if (!source.trimmed().isEmpty()) footer << source.trimmed();
    if (!reference.trimmed().isEmpty()) footer << reference.trimmed();
    if (const QString repeat = adhkarRepeatLabel(count); !repeat.isEmpty()) footer << repeat;
    // The title stands in when no part is left, so a dhikr said once without source or reference
    // is captioned by its title.
    DhikrCard card{title, text, footer.isEmpty() ? title : footer.join(QStringLiteral(" • ")), {}};
    // The table stays held in this local while adhkarPieces() works on the raw pointer taken from
    // it.
    const auto table = AdhkarQuranPassages::cached();
    const QList<AdhkarPiece> pieces = adhkarPieces(text, entryKey, table.get(), wholeQuran);
    const bool hasPassage = std::any_of(
        pieces.begin(), pieces.end(), [](const AdhkarPiece& p) { return std::holds_alternative<AdhkarQuranPiece>(p); });
    // Pure prose keeps its text and gets no runs.
    if (hasPassage) {
        card.runs = adhkarCardRuns(pieces);
        // The text is rebuilt from the runs so that the two agree, whatever the cutting removed,
        // such as brackets around a span.
        card.text.clear();
        for (const AdhkarCardRun& run : card.runs) card.text += run.text;
    }
    return card;
}

// The last field of an item is the value handleShareMenuSelection() compares against. It is left
// untranslated and must change in both places together; the list order is the menu order.
QList<GlassPopupMenuItem<QString>> AdhkarReaderShell::shareMenuItems(bool canExportPdf) {
    QList<GlassPopupMenuItem<QString>> items{
        {QCoreApplication::translate("AdhkarReaderShell", "نسخ النص"), kCopyGlyph, QString(), QStringLiteral("copy")},
        {QCoreApplication::translate("AdhkarReaderShell", "مشاركة النص"), kShareGlyph, QString(),
         QStringLiteral("share")},
    };
    // A reader without a PDF export is not offered one.
    if (canExportPdf)
        items.append({QCoreApplication::translate("AdhkarReaderShell", "مشاركة PDF"), kPdfGlyph, QString(),
                      QStringLiteral("pdf")});
    items.append({QCoreApplication::translate("AdhkarReaderShell", "مشاركة كصورة"), kImageGlyph, QString(),
                  QStringLiteral("photo")});
    return items;
}

AdhkarShareMenuButton* AdhkarReaderShell::shareMenuButton(const AdhkarReaderSharePayload& payload,
                                                          std::function<void()> openPdf, QWidget* parent) {
    // The parent owns the button; without one the caller does.
    return new AdhkarShareMenuButton(payload, std::move(openPdf), parent);
}

void AdhkarReaderShell::readerToast(const QWidget* context, const QString& message, FaGlyph icon) {
    AppToastOptions options;
    options.additionalBottomInset = kToastBottomInset;
    AppToast::show(context, message, icon, options);
}

// Works without a context and without a screen, falling back from the widget's screen to the
// primary one and then to a fixed 1280 by 800 area.
QRect AdhkarReaderShell::shareAnchorRect(const QWidget* context) {
    if (context) {
        if (const auto own = ShareSheet::anchorRect(context)) return *own;
    }
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    const QRect available = screen ? screen->availableGeometry() : area;
    // Height the system keeps at the bottom, such as a task bar. Both bottom() values are one less
    // than the true edge, so the difference is exact.
    const int bottomInset = area.bottom() - available.bottom();
    const qreal w = area.width();
    // The band takes the middle 60 % of the width and starts 96 above the usable bottom: on 1280
    // by 800 with nothing reserved it is at (256, 704), 768 wide and 48 high.
    return QRect(area.left() + qRound(0.2 * w), area.top() + area.height() - bottomInset - 96, qRound(0.6 * w), 48);
}

void AdhkarReaderShell::showShareSheet(QWidget* context, const AdhkarReaderSharePayload& payload,
                                       std::optional<QRect> origin) {
    if (!origin) origin = shareAnchorRect(context);
    // Sharing is tried even without a context; the context is needed only to report a failure.
    if (!ShareSheet::shareText(context, payload.formattedText(), origin) && context)
        readerToast(context, QCoreApplication::translate("AdhkarReaderShell", "تعذرت المشاركة"), kAlertGlyph);
}

void AdhkarReaderShell::handleShareMenuSelection(const QString& value, QWidget* context,
                                                 const AdhkarReaderSharePayload& payload, std::function<void()> openPdf,
                                                 std::optional<QRect> origin) {
    if (value == QLatin1String("copy")) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text = payload.formattedText();
        if (clipboard) clipboard->setText(text);
        // Without a context the text is still copied, but there is nowhere to show the result.
        if (!context) return;
        // setText() reports nothing, so the clipboard is read back to tell success from failure.
        if (clipboard && clipboard->text() == text)
            readerToast(context, QCoreApplication::translate("AdhkarReaderShell", "تم نسخ الذكر"), kCopyGlyph);
        else
            readerToast(context, QCoreApplication::translate("AdhkarReaderShell", "تعذر نسخ الذكر"), kAlertGlyph);
    } else if (value == QLatin1String("share")) {
        showShareSheet(context, payload, origin);
    } else if (value == QLatin1String("pdf")) {
        if (openPdf) openPdf();
    } else if (value == QLatin1String("photo")) {
        // The dhikr as a typeset card, dressed in the card studio.
        if (context) startDetached(showDhikrCardStudio(context, payload.card()));
    }
}

QWidget* AdhkarReaderShell::completionScreen(std::function<void()> onBack, std::function<void()> onRestart, int total,
                                             QWidget* parent) {
    // The screen takes restart before back, the reverse of this function. Both have the same type,
    // so a mix-up would compile and swap the two buttons.
    return new AdhkarSharedCompletionScreen(total, std::move(onRestart), std::move(onBack), parent);
}

// ----- the share button

AdhkarShareMenuButton::AdhkarShareMenuButton(AdhkarReaderSharePayload payload, std::function<void()> openPdf,
                                             QWidget* parent)
    : QAbstractButton(parent), m_payload(std::move(payload)), m_openPdf(std::move(openPdf)) {
    setObjectName(QStringLiteral("adhkarShareButton"));
    setToolTip(QCoreApplication::translate("AdhkarReaderShell", "مشاركة"));
    setAccessibleName(QCoreApplication::translate("AdhkarReaderShell", "مشاركة"));
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Bound to clicked rather than to the press, so the keyboard opens the menu too and a release
    // outside the button does not.
    connect(this, &QAbstractButton::clicked, this, &AdhkarShareMenuButton::openMenu);
    m_press.setDuration(120);
    m_press.setEasingCurve(QEasingCurve::OutQuad);
    // Start and end values are set by setPressed(); here each step just stores the scale and asks
    // for a repaint.
    connect(&m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_scale = v.toReal();
        update();
    });
}

void AdhkarShareMenuButton::setPressed(bool pressed) {
    if (pressed == m_pressed) return;
    m_pressed = pressed;
    // The button sinks to 94 % while held and comes back when let go.
    m_press.stop();
    // Starting from the current scale avoids a jump on a quick tap: let go at 0.97, the button
    // rises from 0.97 and not from 0.94.
    m_press.setStartValue(m_scale);
    m_press.setEndValue(pressed ? 0.94 : 1.0);
    m_press.start();
}

void AdhkarShareMenuButton::openMenu() {
    if (!isVisible() || width() <= 0) return;
    // The answer comes after this function has returned, when the button or even the window may be
    // gone; the guarded pointers turn null then.
    QPointer<AdhkarShareMenuButton> self(this);
    QPointer<QWidget> window(this->window());
    const QPointF anchor = mapToGlobal(QPointF(0, 0));
    // The card under the menu may move on to the next dhikr while the menu
    // is open (a count's advance), and take this button with it: the choice
    // is still for the dhikr the menu was opened on, told over the window.
    const AdhkarReaderSharePayload payload = m_payload;
    // Measured now, because a deleted button could no longer give its place on screen.
    const std::optional<QRect> origin = ShareSheet::anchorRect(this);
    const std::function<void()> openPdf = m_openPdf;
    // The callback owns copies of what it needs. A living button answers through choose() with the
    // payload it holds at that time; otherwise the window stands in with the captured one, and
    // with both gone the choice is dropped.
    startDetached(GlassPopupMenu::showFromItems<QString>(
        window, anchor, QSizeF(size()), AdhkarReaderShell::shareMenuItems(bool(openPdf)),
        [self, window, payload, origin, openPdf](const QString& value) {
            if (self) return self->choose(value);
            if (window) AdhkarReaderShell::handleShareMenuSelection(value, window, payload, openPdf, origin);
        }));
}

void AdhkarShareMenuButton::choose(const QString& value) {
    const auto origin = ShareSheet::anchorRect(this);
    AdhkarReaderShell::handleShareMenuSelection(value, this, m_payload, m_openPdf, origin);
}

void AdhkarShareMenuButton::mousePressEvent(QMouseEvent* e) {
    setPressed(true);
    QAbstractButton::mousePressEvent(e);
}

void AdhkarShareMenuButton::mouseReleaseEvent(QMouseEvent* e) {
    // Before the base handler, which may emit clicked and open the menu, so the button is already
    // on its way up by then.
    setPressed(false);
    QAbstractButton::mouseReleaseEvent(e);
}

void AdhkarShareMenuButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    // With the origin at the centre the scaling shrinks the button evenly instead of towards its
    // top left corner; the circle of radius 22 fills the fixed 44 by 44 size.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_scale, m_scale);
    const QRectF circle(-22, -22, 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 24) : QColor(0, 0, 0, 14));
    p.drawEllipse(circle);
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgba(AppColors::kAccentGold), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the 1.5 wide stroke inside the widget: its outer edge lies at
        // radius 21.75 of 22.
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    FaIcon::paint(p, circle, kShareGlyph, 17, dark ? QColor(255, 255, 255, 225) : QColor(0x2E, 0x25, 0x1B));
}
