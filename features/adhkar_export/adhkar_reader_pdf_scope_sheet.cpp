/*
 * Builds a column of tappable rows, one per PDF scope option, and reports the chosen scope through
 * a callback. The rows paint themselves from the current theme. A mouse click and a key press both
 * end in the button's clicked signal, which the picker connects to the callback. Each row also
 * carries its scope as a dynamic property, so a row can be found again later without the picker
 * keeping a list.
 */
#include "features/adhkar_export/adhkar_reader_pdf_scope_sheet.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One option: a PDF icon at the right and the label before it.
class ScopeRow : public QAbstractButton {
public:
    ScopeRow(const QString& label, QWidget* parent) : QAbstractButton(parent) {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(interfaceFont(16, QFont::DemiBold));
        setMinimumHeight(54);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {320, 54}; }

protected:
    // Return and Enter click at once on the press; other keys, Space among them, go to the base
    // class.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        const QColor accent = QColor::fromRgba(AppColors::kAccentGold);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The one-pixel inset leaves room for the outer half of the border, 0.8 at its widest.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, 16, 16);
        QColor fill = isDown() ? accent : theme.cardFill;
        if (isDown()) fill.setAlphaF(0.16);
        p.fillPath(shape, fill);
        p.setPen(QPen(hasFocus() ? accent : theme.cardBorder, hasFocus() ? 1.6 : 1.0));
        p.drawPath(shape);
        // The icon at the right, the label right-aligned before it, at the
        // right whatever the interface's direction.
        FaIcon::paint(p, QRectF(box.right() - 40, box.center().y() - 10, 20, 20), faSolid(0xF1C1), 18, accent);
        p.setPen(theme.onSurface);
        p.setFont(font());
        // The 68 taken off for eliding is the two insets, 16 + 52. In a row 320 wide the box spans
        // 1 to 319, so the text gets 17 to 267 and the icon starts at 279.
        p.drawText(box.adjusted(16, 0, -52, 0),
                   Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideLeft, int(box.width()) - 68));
    }
};

}  // namespace

AdhkarPdfScopePicker::AdhkarPdfScopePicker(const QList<AdhkarPdfScopeOption>& options,
                                           std::function<void(AdhkarReaderPdfScope)> onChoose, QWidget* parent)
    : QWidget(parent) {
    // The adhkar screens read right to left whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->setSpacing(10);
    auto* heading = new QLabel(QCoreApplication::translate("AdhkarReaderPdfScopeSheet", "مشاركة PDF"), this);
    heading->setObjectName(QStringLiteral("adhkar-pdf-heading"));
    heading->setFont(interfaceFont(19, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addSpacing(4);
    QWidget* previous = nullptr;
    for (const AdhkarPdfScopeOption& option : options) {
        auto* row = new ScopeRow(option.label, this);
        row->setProperty("scope", int(option.scope));
        // The callback and scope are captured by copy, as the constructor's arguments are gone by
        // the time of a click.
        connect(row, &QAbstractButton::clicked, this, [onChoose, scope = option.scope] {
            if (onChoose) onChoose(scope);
        });
        layout->addWidget(row);
        if (previous) setTabOrder(previous, row);
        // Focus given to the picker lands on its first row.
        if (!previous) setFocusProxy(row);
        previous = row;
    }
    layout->addStretch(1);
}

// The isValid test matters: a child without the property, such as the heading, would read as 0 and
// could match a scope of that value. Returns null when no row has the scope.
QWidget* AdhkarPdfScopePicker::rowFor(AdhkarReaderPdfScope scope) const {
    for (QWidget* child : findChildren<QWidget*>())
        if (child->property("scope").isValid() && child->property("scope").toInt() == int(scope)) return child;
    return nullptr;
}
