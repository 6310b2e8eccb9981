/*
 * Checks which switch outcomes produce a message and its exact wording, calling only the text
 * function, so no window is needed.
 */
#include "features/quran_audio/reciter_switch_toast.h"

#include <gtest/gtest.h>

namespace {

using O = QuranReciterSwitchOutcome;

TEST(ReciterSwitchToastTest, OnlyARestartOrAKeptVoiceIsTold) {
    struct Case {
        QuranReciterSwitch result;
        std::optional<QString> text;
    };
    // Null service and provider force the unnamed wording. The third case shows a reason placed
    // before it with one space.
    const Case cases[] = {
        {{O::fromSurahStart, {}}, QStringLiteral("هذا القارئ لا يدعم التحديد آية بآية، فبدأت السورة من أولها.")},
        // Without a service to ask, the voice kept is not named.
        {{O::kept, {}}, QStringLiteral("تستمر التلاوة بالصوت السابق.")},
        {{O::kept, QStringLiteral("فلان لم يسجّل سورة الفاتحة.")},
         QStringLiteral("فلان لم يسجّل سورة الفاتحة. تستمر التلاوة بالصوت السابق.")},
        {{O::continued, {}}, std::nullopt},
        {{O::unchanged, {}}, std::nullopt},
        {{O::nothingPlaying, {}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reciterSwitchToastText(c.result, nullptr, nullptr), c.text) << c.result.toString().toStdString();
}

}  // namespace
