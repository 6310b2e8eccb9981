/*
 * Checks the header through the widgets it really builds: the chevron's glyph, and where chevron
 * and label end up once laid out. One loop crosses both page directions with building the header
 * inside the page and moving it in afterwards.
 */
#include "features/home/screen/home_section_header.h"

#include "ui/widgets/fa_icon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace {

// The "more" chevron points on along the reading direction and sits after
// the action's label, also when the header only learns its direction from
// the page it is put into.
TEST(HomeSectionHeader, MoreChevronPointsAlongTheReadingDirection) {
    struct Case {
        Qt::LayoutDirection page;
        bool builtInsidePage;
        char32_t glyph;
    };
    for (const Case& c : {Case{Qt::RightToLeft, true, 0xF053}, Case{Qt::LeftToRight, true, 0xF054},
                          Case{Qt::RightToLeft, false, 0xF053}, Case{Qt::LeftToRight, false, 0xF054}}) {
        SCOPED_TRACE(testing::Message() << (c.page == Qt::RightToLeft ? "rtl" : "ltr")
                                        << (c.builtInsidePage ? " inside" : " moved in"));
        const Qt::LayoutDirection before = QApplication::layoutDirection();
        // A header to be moved in is built under the opposite direction, so it cannot pass by
        // luck: for a right-to-left page it starts left-to-right and has to change over.
        QApplication::setLayoutDirection(
            c.builtInsidePage ? c.page : (c.page == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft));
        QWidget page;
        page.setLayoutDirection(c.page);
        auto* header = new HomeSectionHeader(
            QStringLiteral("Qibla"), faSolid(0xF66B), QStringLiteral("More"), [] {},
            c.builtInsidePage ? &page : nullptr);
        if (!c.builtInsidePage) header->setParent(&page);
        // Restored before the first ASSERT, which would return from the test and leave the
        // direction changed for the tests that follow.
        QApplication::setLayoutDirection(before);
        header->resize(360, 40);
        page.resize(360, 40);
        page.show();
        // Lets pending layout events run before positions are read.
        QApplication::processEvents();

        auto* chevron = header->findChild<FaIcon*>(QStringLiteral("moreChevron"));
        ASSERT_NE(chevron, nullptr);
        ASSERT_TRUE(chevron->icon().has_value());
        EXPECT_EQ(chevron->icon()->codePoint, c.glyph);
        auto* label = header->action()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        // Both centres are mapped into the header, as the two widgets may have different parents.
        const int chevronX = chevron->mapTo(header, chevron->rect().center()).x();
        const int labelX = label->mapTo(header, label->rect().center()).x();
        if (c.page == Qt::RightToLeft)
            EXPECT_LT(chevronX, labelX);
        else
            EXPECT_GT(chevronX, labelX);
    }
}

}  // namespace
