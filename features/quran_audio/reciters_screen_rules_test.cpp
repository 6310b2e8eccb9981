/*
 * Pins the exact wording of the reciter lines. One timed recitation is varied a field at a time to
 * reach each branch of the subtitle, and the remaining tests call the smaller helpers directly.
 */
#include "features/quran_audio/reciters_screen_rules.h"

#include <gtest/gtest.h>

namespace {

// Leaves availableSurahs empty, which the cases below rely on to count as a complete recording.
Recitation timed(const QString& riwayah) {
    Recitation r;
    r.id = QStringLiteral("r");
    r.riwayah = riwayah;
    r.audioType = QuranAudioType::surahWithAyahTimestamps;
    r.timingReadId = 5;
    return r;
}

TEST(RecitersScreenRules, SubtitlesFollowTimingsCompletenessAndForm) {
    const Recitation murattal = timed(QStringLiteral("قالون عن نافع - مرتل"));
    const Recitation plainQalun = timed(QStringLiteral("قالون عن نافع"));
    Recitation untimed = murattal;
    untimed.timingReadId.reset();
    Recitation thirty = murattal;
    // Listing 30 surahs makes the recording incomplete while its timings stay in place, which
    // shows that the count wins over the timing label.
    for (int s = 1; s <= 30; ++s) thirty.availableSurahs.insert(s);
    // Has no read id but keeps the timestamped audio type, so the slug alone must supply the
    // timings.
    Recitation slugOnly = plainQalun;
    slugOnly.timingReadId.reset();
    slugOnly.wordTimingSlug = QStringLiteral("slug");
    // Keeps its read id, showing that an id does not count as timings when the audio type is whole
    // surahs only.
    Recitation wrongType = murattal;
    wrongType.audioType = QuranAudioType::surahOnly;

    // The two flags are passed in the order compact, shortForm. Where both are set on a timed
    // recitation, compact wins and the riwayah is dropped.
    struct Case {
        const char* name;
        Recitation recitation;
        bool compact, shortForm;
        QString expected;
    } cases[] = {
        {"wide cell", murattal, false, true, QStringLiteral("مرتل · آية بآية")},
        {"compact cell", murattal, true, true, QStringLiteral("آية بآية")},
        {"row", murattal, false, false, QStringLiteral("قالون عن نافع - مرتل · آية بآية")},
        {"plain Qalun in a wide cell", plainQalun, false, true, QStringLiteral("آية بآية")},
        {"a word-timing slug is enough", slugOnly, false, false, QStringLiteral("قالون عن نافع · آية بآية")},
        {"untimed row", untimed, false, false, QStringLiteral("قالون عن نافع - مرتل")},
        {"untimed compact cell", untimed, true, true, QStringLiteral("قالون عن نافع - مرتل")},
        {"whole surahs only", wrongType, false, true, QStringLiteral("قالون عن نافع - مرتل")},
        {"incomplete row", thirty, false, false, QStringLiteral("30 من 114 سورة")},
        {"incomplete cell", thirty, true, true, QStringLiteral("30 من 114 سورة")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reciterCatalogueSubtitle(c.recitation, c.compact, c.shortForm), c.expected) << c.name;
}

// Covers outer spaces, a prefix with nothing after it, a riwayah without the prefix, whose own
// dash must survive, and an empty string.
TEST(RecitersScreenRules, ShortRiwayahDropsTheQalunPrefix) {
    EXPECT_EQ(shortRiwayah(QStringLiteral("  قالون عن نافع - مرتل ")), QStringLiteral("مرتل"));
    EXPECT_EQ(shortRiwayah(QStringLiteral("قالون عن نافع")), QString());
    EXPECT_EQ(shortRiwayah(QStringLiteral(" ورش عن نافع - مجود ")), QStringLiteral("ورش عن نافع - مجود"));
    EXPECT_EQ(shortRiwayah(QString()), QString());
}

TEST(RecitersScreenRules, CountAndDownloadLines) {
    EXPECT_EQ(reciterCountLine(12, false), QStringLiteral("12 قارئاً"));
    EXPECT_EQ(reciterCountLine(12, true), QStringLiteral("12 قارئاً · القائمة المحفوظة"));
    ReciterDownloadStats stats;
    stats.onDevice = 5;
    EXPECT_EQ(selectedReciterDownloadLine(stats, 114), QStringLiteral("محملة 5 من 114 سورة"));
    // A single running download switches to the other wording, which drops the closing word for
    // surah.
    stats.inProgress = 3;
    EXPECT_EQ(selectedReciterDownloadLine(stats, 114), QStringLiteral("محملة 5 من 114 · قيد التنزيل 3"));
}

}  // namespace
