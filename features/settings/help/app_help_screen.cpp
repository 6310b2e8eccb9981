/*
 * Builds a help page as one column of cards, all made by helpCard() and kept in m_cards in the
 * order shown. The constructor does all the work: it binds the caller's actions to this page, adds
 * the tour, topic and support cards, then hands the list to a SupportPage that fills the widget.
 * Whether a card can be tapped follows from whether it was given a callback.
 */
#include "features/settings/help/app_help_screen.h"

#include "ui/theme/app_theme.h"
#include "features/settings/about/support_page.h"
#include "features/support/app_support.h"
#include "ui/widgets/settings/settings_text.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr FaGlyph kPointingHand = faRegular(0xF25A);
constexpr FaGlyph kQuranBook = faSolid(0xF687);
constexpr FaGlyph kComments = faRegular(0xF086);

AppTextStyle style(qreal size, int weight, qreal height) {
    return lightTheme().text.bodyMedium.withSize(size).withWeight(weight).withHeight(height);
}

SupportCard* helpCard(SupportCard::Fill fill, FaGlyph icon, const QString& title, const QString& body,
                      const QString& action, std::function<void()> onTap) {
    auto* card = new SupportCard(fill, std::move(onTap));
    card->setObjectName(QStringLiteral("helpCard"));
    card->setAccessibleName(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(new SupportIconTile(icon), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* heading = new SettingsText(title, style(16, 700, 1.35), supportTitleColor);
    heading->setObjectName(QStringLiteral("helpCardTitle"));
    column->addWidget(heading);
    auto* text = new SettingsText(body, style(14, 400, 1.6), supportMutedColor);
    text->setObjectName(QStringLiteral("helpCardBody"));
    column->addWidget(text);
    // The action line appears only on a card that can be pressed, so a tour without a callback
    // does not invite a tap. Topic cards pass an empty text and no callback, and get no such line.
    if (!action.isEmpty() && card->isPressable()) {
        auto* label = new SettingsText(action, style(14, 700, 1.35), supportGold);
        label->setObjectName(QStringLiteral("helpCardAction"));
        column->addSpacing(2);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
    card->contentLayout()->addLayout(row);
    // The icon and texts let the mouse through, so that a tap on them reaches the card. This must
    // come after addLayout(): until the row joins the card's layout its widgets have no parent,
    // and findChildren() would miss them.
    for (QWidget* w : card->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

}  // namespace

AppHelpScreen::AppHelpScreen(Actions actions, HelpPlatform platform, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("appHelpScreen"));
    // An empty action has to stay empty. Wrapped in a lambda it would look like a real callback,
    // make the card pressable and throw std::bad_function_call on a tap. The lambda keeps its own
    // copy of the action and passes this page as the asking widget.
    const auto forThis = [this](const std::function<void(QWidget*)>& action) -> std::function<void()> {
        if (!action) return {};
        return [this, action] { action(this); };
    };
    m_cards << helpCard(
        SupportCard::Fill::gold, kPointingHand, QCoreApplication::translate("AppHelpScreen", "جولة في الرئيسية"),
        QCoreApplication::translate("AppHelpScreen", "ما يفعله كل جزء من الرئيسية، خطوة خطوة، على الرئيسية نفسها."),
        QCoreApplication::translate("AppHelpScreen", "ابدأ الجولة"), forThis(m_actions.homeTour));
    m_cards << helpCard(
        SupportCard::Fill::gold, kQuranBook, QCoreApplication::translate("AppHelpScreen", "جولة في المصحف"),
        QCoreApplication::translate("AppHelpScreen", "ما يفعله كل جزء من القارئ، خطوة خطوة، على صفحات المصحف نفسها."),
        QCoreApplication::translate("AppHelpScreen", "ابدأ الجولة"), forThis(m_actions.mushafTour));
    for (const HelpTopic& topic : helpTopicsFor(platform))
        m_cards << helpCard(SupportCard::Fill::plain, topic.icon, topic.title, topic.body, QString(), {});
    // The text needs both the callback and available support, while the tap needs the callback
    // alone. With a callback but no support, the card shows notConfiguredText() and a tap still
    // runs openSupport.
    m_cards << helpCard(
        SupportCard::Fill::gold, kComments, QCoreApplication::translate("AppHelpScreen", "لم تجد جوابك؟"),
        // Without a way to reach the chat the card promises no reply, and its
        // button says why.
        m_actions.openSupport && AppSupport::available()
            ? QCoreApplication::translate(
                  "AppHelpScreen", "اكتب لنا في «تواصل معنا» للأخطاء والملاحظات والاقتراحات، ويأتيك الرد في التطبيق.")
            : AppSupport::notConfiguredText(),
        QCoreApplication::translate("AppHelpScreen", "تواصل معنا"), m_actions.openSupport);

    // A QList<SupportCard*> does not convert to a QList<QWidget*>, so the pointers are copied one
    // by one in the same order.
    QList<QWidget*> children;
    for (SupportCard* card : m_cards) children << card;
    auto* page = new SupportPage(QCoreApplication::translate("AppHelpScreen", "المساعدة"), children, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    setLayoutDirection(Qt::RightToLeft);
}
