/*
 * Builds a bare page from a title, with a back button in the top leading corner and the title
 * centred in the space below. The button pops the route, and its visibility is settled anew at
 * each showing.
 */
#include "app/placeholder_page.h"

#include "core/widgets/route_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {
    setObjectName(QStringLiteral("placeholderPage"));
    auto* layout = new QVBoxLayout(this);
    auto* back = new QPushButton(QStringLiteral("رجوع"), this);
    back->setObjectName(QStringLiteral("placeholderBack"));
    connect(back, &QPushButton::clicked, this, [this] { RouteNavigator::maybePop(this); });
    m_back = back;
    layout->addWidget(back, 0, Qt::AlignLeading | Qt::AlignTop);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("placeholderTitle"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    // Scales the inherited size, so a 10-point font becomes 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    layout->addWidget(label, 1);
}

// Asked here and not in the constructor, because whether a pop is possible depends on where the
// page sits when shown.
void PlaceholderPage::showEvent(QShowEvent* event) {
    m_back->setVisible(RouteNavigator::canPop(this));
    QWidget::showEvent(event);
}
