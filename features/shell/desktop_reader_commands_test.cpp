/*
 * Follows two stacked readers through the shared instance, from registration to the last removal,
 * and compares the recorded calls in order.
 */
#include "features/shell/desktop_reader_commands.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(DesktopReaderCommandsTest, TheUpperReaderTakesTheKeysAndHandsThemBackWhenItCloses) {
    auto& readers = DesktopReaderCommands::instance();
    QStringList calls;
    {
        DesktopCommandRegistration lower =
            readers.registerReader({[&] { calls << "lower in"; }, [&] { calls << "lower out"; }, {}});
        std::optional<DesktopCommandRegistration> upper;
        // Each reader leaves out one handler, so the list also shows which of the two was asked.
        upper.emplace(readers.registerReader({{}, [&] { calls << "upper out"; }, [&] { calls << "upper reset"; }}));
        readers.zoomOut();
        readers.zoomReset();
        upper->dispose();
        upper->dispose();  // harmless
        EXPECT_TRUE(upper->disposed());
        readers.zoomOut();
        // A moved registration is the one that removes the handlers.
        DesktopCommandRegistration moved(std::move(lower));
        EXPECT_TRUE(readers.hasReader());
        readers.zoomIn();
    }
    // At the end of the block "moved" removes the lower reader; "lower" holds token 0 by then and
    // removes nothing.
    EXPECT_FALSE(readers.hasReader());
    readers.zoomIn();
    EXPECT_EQ(calls, (QStringList{"upper out", "upper reset", "lower out", "lower in"}));
}

}  // namespace
