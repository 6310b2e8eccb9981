/*
 * Checks that a feature's tag is visible while the feature is new, records its first sighting, and
 * vanishes as soon as the feature is opened.
 */
#include "ui/widgets/new_badge.h"

#include "core/services/registry.h"
#include "core/study_marks/new_badges.h"
#include "core/study_marks/test_support/recording_backend.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

namespace {

class NewBadgeTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so it is emptied before and after each test to
    // keep one test's NewBadges out of the next.
    NewBadgeTest() { Registry::instance().clear(); }
    ~NewBadgeTest() override { Registry::instance().clear(); }

    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
};

TEST_F(NewBadgeTest, TheTagTakesNoSpaceOnceItsFeatureIsOpened) {
    Registry::instance().put<NewBadges>(std::make_shared<NewBadges>(backend));
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* tag = NewBadge::tag(QStringLiteral("study.saved"));
    // The tag was built without a parent; the layout gives it one, and showing the host then makes
    // it visible.
    layout->addWidget(tag);
    host.show();
    EXPECT_TRUE(tag->isShown());
    EXPECT_TRUE(tag->isVisible());
    EXPECT_EQ(tag->accessibleName(), QStringLiteral("جديد"));
    EXPECT_GT(tag->sizeHint().width(), 0);
    // Seen once: the first sighting is stored.
    EXPECT_TRUE(backend->values.contains(NewBadges::kFirstShownKey));
    // An id that is not among the new features stays hidden even in a visible host.
    auto* never = NewBadge::tag(QStringLiteral("study.unknown"));
    layout->addWidget(never);
    EXPECT_FALSE(never->isVisible());

    markNewFeatureOpened(QStringLiteral("study.saved"));
    EXPECT_FALSE(tag->isShown());
    EXPECT_FALSE(tag->isVisible());
}

}  // namespace
