/*
 * Lays out a back button above a centred title and reason, and ties the button to the navigator
 * around the page. That navigator is found through the parent widgets, which can change after
 * construction, so both showEvent() and the click look it up afresh.
 */
#include "core/navigation/unavailable_page.h"

#include "core/navigation/navigator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UnavailablePage::UnavailablePage(const QString& title, const QString& reason, QWidget* parent)
    : QWidget(parent), m_title(title), m_reason(reason) {
    setObjectName(QStringLiteral("unavailablePage"));
    auto* layout = new QVBoxLayout(this);
    auto* back = new QPushButton(QCoreApplication::translate("UnavailablePage", "رجوع"), this);
    back->setObjectName(QStringLiteral("unavailableBack"));
    connect(back, &QPushButton::clicked, this, [this] {
        Navigator* navigator = Navigator::of(this);
        // Asked again at the click, because the stack may have changed since the page was shown.
        if (navigator && navigator->canPop()) navigator->pop();
    });
    m_back = back;
    layout->addWidget(back, 0, Qt::AlignLeading | Qt::AlignTop);
    layout->addStretch(1);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("unavailableTitle"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* why = new QLabel(reason, this);
    why->setObjectName(QStringLiteral("unavailableReason"));
    why->setAlignment(Qt::AlignCenter);
    why->setWordWrap(true);
    layout->addWidget(why);
    layout->addStretch(1);
}

void UnavailablePage::showEvent(QShowEvent* event) {
    const Navigator* navigator = Navigator::of(this);
    // Decided at each show: a page with nothing beneath it, or outside a navigator, gets no back
    // button.
    m_back->setVisible(navigator && navigator->canPop());
    QWidget::showEvent(event);
}
