/*
 * Puts together the row at the top of a tray card from a heading, laid out right to left. The
 * parts are added in a fixed order, and each appears only when the heading or the lead asks for
 * it. Whether there are buttons is settled first, because it decides both the row's padding and
 * whether the subtitle is shown. The text-size mark is a button painted here, and it hands itself
 * to the callback it was given.
 */
#include "features/quran/tray/tray_card_header.h"

#include "features/quran/tray/tray_widgets.h"
#include "ui/widgets/fa_icon.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

#include <utility>

namespace {

// The mark of the text-size button: two alifs with hamza, small then large,
// never scaled with the system's text size.
class SizeMarkButton : public QAbstractButton {
public:
    SizeMarkButton(QColor accent, std::function<void(QWidget*)> onTap, QWidget* parent)
        : QAbstractButton(parent), m_accent(accent) {
        // The tap area is 44 square, while the painted tile is 36 with a margin of 4 on each side.
        setFixedSize(44, 44);
        setAccessibleName(QCoreApplication::translate("AyahTrayCards", "حجم الخط"));
        setToolTip(QCoreApplication::translate("AyahTrayCards", "حجم الخط"));
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this, onTap] {
            // An empty callback leaves the button visible but without effect.
            if (onTap) onTap(this);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor wash = m_accent;
        wash.setAlphaF(0.1);
        p.setPen(hasFocus() ? QPen(m_accent, 1.2) : Qt::NoPen);
        p.setBrush(wash);
        p.drawRoundedRect(QRectF(4, 4, 36, 36), 10, 10);
        QFont f(QStringLiteral("ThmanyahSans"));
        f.setWeight(QFont::ExtraBold);
        p.setPen(m_accent);
        f.setPixelSize(13);
        p.setFont(f);
        // Both letters are drawn at this baseline, so the 13 px and the 20 px one stand on the
        // same line.
        const double base = 29;
        // Right to left: the small letter first, at the right.
        p.drawText(QPointF(26, base), QStringLiteral("أ"));
        f.setPixelSize(20);
        p.setFont(f);
        p.drawText(QPointF(12, base), QStringLiteral("أ"));
    }

private:
    QColor m_accent;
};

}  // namespace

QWidget* trayCardHeader(const TrayCardHeading& heading, TrayHeaderLead lead, const TrayCardColours& inks,
                        std::function<void(QWidget*)> onTextSize, QWidget* parent) {
    auto* head = new QWidget(parent);
    head->setObjectName(QStringLiteral("tray-card-header"));
    head->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(head);
    // The card's trailing widget does not count here, so a subtitle can stand beside it. The
    // buttons bring height of their own; a header without them gets 6 above and below instead.
    const bool buttons = heading.textSize || heading.onExpand;
    row->setContentsMargins(0, buttons ? 0 : 6, 0, buttons ? 0 : 6);
    row->setSpacing(8);
    if (lead == TrayHeaderLead::iconAndTitle) {
        row->addWidget(new FaIcon(heading.icon, 14, inks.gold, head));
        QLabel* t = trayLabel(heading.title, inks.text, 13, QFont::Black, head, false);
        t->setObjectName(QStringLiteral("tray-card-title"));
        // The stretch lets the title take the free width, which pushes what follows to the far
        // end. The stretch lead below does the same without a title; with no lead nothing pushes.
        row->addWidget(t, 1);
    }
    if (lead == TrayHeaderLead::stretch) row->addStretch(1);
    // A subtitle gives way to the header's buttons.
    if (!heading.subtitle.isEmpty() && !buttons) {
        QLabel* sub = trayLabel(heading.subtitle, inks.muted, 11, QFont::Normal, head, false);
        sub->setObjectName(QStringLiteral("tray-card-subtitle"));
        row->addWidget(sub);
    }
    if (heading.textSize) {
        auto* aa = new SizeMarkButton(inks.gold, std::move(onTextSize), head);
        aa->setObjectName(QStringLiteral("tray-text-size"));
        row->addWidget(aa);
    }
    if (heading.onExpand) {
        auto* expand =
            new TrayGlyphButton(TrayGlyph::maximize, QCoreApplication::translate("AyahTrayCards", "فتح العرض الكامل"),
                                inks.gold, heading.onExpand, head, 36, 18);
        expand->setObjectName(QStringLiteral("tray-card-expand"));
        row->addWidget(expand);
    }
    if (heading.trailing) {
        // The header owns the widget from here on. A heading with a trailing widget therefore
        // serves one header: using it again would take the widget out of the first.
        heading.trailing->setParent(head);
        row->addWidget(heading.trailing);
    }
    return head;
}
