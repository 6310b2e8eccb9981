#include "features/tasbih_voice/tasmee_hypothesis.h"

#include <gtest/gtest.h>

namespace {

struct SkeletonCase {
    const char* input;
    const char* skeleton;
};

class SkeletonTest : public ::testing::TestWithParam<SkeletonCase> {};

TEST_P(SkeletonTest, ReducesTextToItsConsonants) {
    EXPECT_EQ(recognisedSkeletonTimed(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().skeleton));
}

INSTANTIATE_TEST_SUITE_P(Phrases, SkeletonTest,
                         ::testing::Values(SkeletonCase{"سُبحانَالله", "سبحنله"},
                                           // Alefs keep the two lams of each pair apart; the doubled lam of the
                                           // last word collapses.
                                           SkeletonCase{"لاالهالاالله", "للهلله"}, SkeletonCase{"اللهاكبر", "لهكبر"},
                                           SkeletonCase{"استغفرالله", "ستغفرله"},
                                           // Sukun and shadda are not dropped.
                                           SkeletonCase{"سُبْحَانَ", "سبْحن"},
                                           // Small waw and small yeh read as full letters, and then join a run.
                                           SkeletonCase{"ه\u06E5و", "هو"}, SkeletonCase{"ي\u06E6", "ي"},
                                           // The rare marks go without breaking a run.
                                           SkeletonCase{"ل\u06DCل\u0672", "ل"},
                                           // A hamza separates a run just like an alef does.
                                           SkeletonCase{"لءل", "لل"}, SkeletonCase{"", ""}));

TEST(TasmeeHypothesisTest, JoinsTheTimedTokensWithoutTheirWhiteSpace) {
    struct Case {
        QVector<float> timestamps;
        QStringList tokens;
        const char* skeleton;
    };
    const Case cases[] = {
        {{0.1f, 0.2f, 0.3f}, {QStringLiteral("سبحان"), QStringLiteral(" "), QStringLiteral(" الله")}, "سبحنله"},
        // Only as many tokens as there are timestamps count.
        {{0.1f}, {QStringLiteral("سبحان"), QStringLiteral("الله")}, "سبحن"},
        {{0.1f, 0.2f}, {QStringLiteral("ال\tله")}, "له"},
        {{}, {QStringLiteral("الله")}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TasmeeHypothesis::fromDecode(c.timestamps, c.tokens).skeleton, QString::fromUtf8(c.skeleton))
            << c.tokens.join(QLatin1Char('|')).toStdString();
    }
}

}  // namespace
