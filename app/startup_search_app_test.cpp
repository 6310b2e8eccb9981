#include "app/test_support/assembled_app.h"

#include "data/quran/quran_repository.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

// A few seconds after home has settled, while the window is idle, the
// program builds what the first search needs, so the first search a user
// types answers at once: nothing is built before home is shown.
TEST(StartupSearch, TheSearchIsPreparedOnceHomeHasSettled) {
    AssembledApp app;
    app.firstFrame();
    // Counted from the first frame, not from home: on a busy machine home
    // can take most of the wait to settle, which says nothing of when the
    // preparation began.
    QElapsedTimer sinceFirstFrame;
    sinceFirstFrame.start();
    ASSERT_TRUE(app.untilHome());
    auto& quran = Registry::instance().find<QuranRepository>();
    EXPECT_FALSE(quran.searchPrepared()) << "built on the way to home";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran.searchPrepared(); }, 8000));
    EXPECT_GE(sinceFirstFrame.elapsed(), 2500) << "prepared before the window had been idle for a while";
    const QuranVerseSearch found = awaitTask(quran.searchVersesDetailed(QStringLiteral("نور")));
    EXPECT_FALSE(found.verses.isEmpty());
}
