/*
 * Builds a one-line section heading: a gold icon, a bold title that takes the spare width and,
 * when there is both a label and a callback, a tappable group at the far end. That group handles
 * its own mouse events and picks its chevron again whenever the layout direction changes.
 */
#include "features/home/screen/home_section_header.h"

#include "ui/theme/app_colors.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

class ActionGroup : public QWidget {
public:
    ActionGroup(const QString& label, std::function<void()> onTap) : m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
        const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* text = new QLabel(label);
        QFont f = text->font();
        f.setPixelSize(12);
        f.setWeight(QFont::Bold);
        text->setFont(f);
        setTextColour(text, gold);
        row->addWidget(text);
        // Created without a glyph; pointChevron() chooses it once the pointer is set. Until the
        // group has a parent, the direction is the application's, and a differing parent is caught
        // by changeEvent().
        m_chevron = new FaIcon(std::nullopt, 10, gold);
        m_chevron->setObjectName(QStringLiteral("moreChevron"));
        row->addWidget(m_chevron);
        pointChevron();
    }

protected:
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::LayoutDirectionChange) pointChevron();
        QWidget::changeEvent(e);
    }
    // A press left unaccepted would pass on to the parent, and the release would go there too.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releasing outside the group cancels the tap. The callback is called unchecked, so it
        // must not be empty; the header's constructor makes sure of that.
        if (rect().contains(e->position().toPoint())) m_onTap();
    }

private:
    // The chevron points on along the reading direction: left in Arabic,
    // right in English. Glyphs are never mirrored, so the glyph is chosen.
    void pointChevron() { m_chevron->setIcon(faSolid(isRightToLeft() ? 0xF053 : 0xF054)); }

    FaIcon* m_chevron = nullptr;
    std::function<void()> m_onTap;
};

}  // namespace

HomeSectionHeader::HomeSectionHeader(const QString& title, FaGlyph icon, const QString& actionLabel,
                                     std::function<void()> onAction, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new FaIcon(icon, 15, QColor::fromRgba(AppColors::kAccentGold)));
    row->addSpacing(8);
    auto* label = new QLabel;
    QFont f = label->font();
    f.setPixelSize(17);
    f.setWeight(QFont::Black);
    label->setFont(f);
    label->setText(QFontMetrics(f).elidedText(title, Qt::ElideRight, 10000));
    // Ignoring the width hint keeps a long title from forcing the row wider than its page.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label, 1);
    if (!actionLabel.isEmpty() && onAction) {
        m_action = new ActionGroup(actionLabel, std::move(onAction));
        row->addWidget(m_action);
    }
}
