/*
 * Drives a KhatmaScopePicker from code and checks that its choice, its caption and its wheels
 * agree after a change. One test makes juz picks through chooseKind, chooseJuz and set; the other
 * moves the ends of an ayah range by emitting the wheels' settled signal. Wheels are found by key,
 * and their rows count from 0, so juz 30 is row 29.
 */
#include "features/khatma/khatma_scope_picker.h"

#include "features/khatma/test_support/khatma_test_mushaf.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Surah 1 of 7 ayahs, 2 of 5 and 78 of 40: only numbers.
std::shared_ptr<const KhatmaMushaf> withSurah78() {
    QList<KhatmaAyah> ayahs;
    for (int a = 1; a <= 7; ++a) ayahs.append({1, a});
    for (int a = 1; a <= 5; ++a) ayahs.append({2, a});
    for (int a = 1; a <= 40; ++a) ayahs.append({78, a});
    // The page list runs parallel to the ayahs, one entry for each of the 7 + 5 + 40 = 52.
    const QList<int> pages(ayahs.size(), 1);
    return std::make_shared<const KhatmaMushaf>(KhatmaMushaf{
        std::make_shared<const KhatmaAyahIndex>(ayahs, pages, QList<KhatmaAyah>{}, QList<int>(ayahs.size(), 1)),
        pages,
        {{1, QStringLiteral("الفاتحة")}, {2, QStringLiteral("البقرة")}, {78, QStringLiteral("النبأ")}}});
}

TEST(KhatmaScopePickerTest, TheWholeQuranAndJuzPicksWithTheirWheels) {
    KhatmaScopePicker picker(std::make_shared<const KhatmaMushaf>(khatmaDivisionsMushaf()), {}, {});
    EXPECT_EQ(picker.caption(), QStringLiteral("من الفاتحة إلى الناس"));
    EXPECT_TRUE(picker.canFinish());
    EXPECT_EQ(picker.wheel(QStringLiteral("juz-from")), nullptr) << "no wheels for the whole Quran";

    picker.chooseKind(KhatmaScopeKind::juz);
    EXPECT_EQ(picker.choice(), (KhatmaScopeChoice{KhatmaScopeKind::juz, 30, 30}));
    ASSERT_TRUE(picker.wheel(QStringLiteral("juz-from")));
    EXPECT_EQ(picker.wheel(QStringLiteral("juz-from"))->selected(), 29);
    EXPECT_EQ(picker.caption(), QStringLiteral("من آل عمران 460 إلى آل عمران 475"));
    picker.chooseJuz(29);
    EXPECT_EQ(picker.choice().from, 29);
    EXPECT_EQ(picker.wheel(QStringLiteral("juz-to"))->selected(), 28);

    picker.set(KhatmaScopeKind::juz, 3, 3);
    // Only the start is given. With the end still at 3 the range 5 to 3 would be reversed, so the
    // end rises to 5.
    picker.set(KhatmaScopeKind::juz, 5, std::nullopt);
    EXPECT_EQ(picker.choice(), (KhatmaScopeChoice{KhatmaScopeKind::juz, 5, 5})) << "the untouched end follows";
    EXPECT_EQ(picker.wheel(QStringLiteral("juz-to"))->selected(), 4);
    // The same rule the other way: an end of 2 lies before the start of 5, so the start comes down
    // to 2.
    picker.set(KhatmaScopeKind::juz, std::nullopt, 2);
    EXPECT_EQ(picker.choice(), (KhatmaScopeChoice{KhatmaScopeKind::juz, 2, 2}));
    EXPECT_EQ(picker.wheel(QStringLiteral("juz-from"))->selected(), 1);
    picker.set(KhatmaScopeKind::juz, 1, 30);
    EXPECT_EQ(picker.caption(), QStringLiteral("من الفاتحة إلى الناس"));

    picker.chooseKind(KhatmaScopeKind::surah);
    picker.chooseKind(KhatmaScopeKind::juz);
    EXPECT_EQ(picker.choice(), (KhatmaScopeChoice{KhatmaScopeKind::juz, 1, 30})) << "a kind comes back at its pick";

    // The wheel reports where it settles, as a user's arrow key moves it.
    KhatmaWheel* from = picker.wheel(QStringLiteral("juz-from"));
    ASSERT_TRUE(from);
    QTest::keyClick(from, Qt::Key_Down);
    // The key moves row 0 to row 1, which is juz 2. The wheel reports after a rest of 160 ms, so
    // the choice is polled for up to two seconds, not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.choice().from == 2; }, 2000));
}

TEST(KhatmaScopePickerTest, AyahRangesKeepTheirEndsInOrder) {
    const auto mushaf = withSurah78();
    // A plain reference is enough, because the local mushaf keeps the index alive to the end of
    // the test.
    const KhatmaAyahIndex& index = *mushaf->index;
    KhatmaScopePicker picker(mushaf, {}, {});
    picker.chooseKind(KhatmaScopeKind::ayahs);
    EXPECT_EQ(picker.choice(),
              (KhatmaScopeChoice{KhatmaScopeKind::ayahs, *index.indexOf({78, 1}), *index.indexOf({78, 40})}));
    ASSERT_TRUE(picker.wheel(QStringLiteral("ayahs-to-ayah-78")));
    EXPECT_EQ(picker.wheel(QStringLiteral("ayahs-to-ayah-78"))->count(), 40);
    EXPECT_EQ(picker.caption(), QStringLiteral("من النبأ 1 إلى النبأ 40"));

    // The start moves to 2:1, before the end: the end stays.
    emit picker.wheel(QStringLiteral("ayahs-from-surah"))->settled(1);
    // Row 1 of the surah wheel is surah 2, the second in the list; a start moved to a new surah
    // lands on its first ayah.
    EXPECT_EQ(picker.choice().from, *index.indexOf({2, 1}));
    EXPECT_EQ(picker.choice().to, *index.indexOf({78, 40}));
    // The end moves to surah 1: its last ayah, and the start is pulled back to it.
    emit picker.wheel(QStringLiteral("ayahs-to-surah"))->settled(0);
    EXPECT_EQ(picker.choice().to, *index.indexOf({1, 7}));
    EXPECT_EQ(picker.choice().from, *index.indexOf({1, 7}));
    EXPECT_EQ(picker.wheel(QStringLiteral("ayahs-from-surah"))->selected(), 0);
    ASSERT_TRUE(picker.wheel(QStringLiteral("ayahs-from-ayah-1")))
        << "the start's ayah wheel is built for its new surah";
    // Ayah 7 is row 6.
    EXPECT_EQ(picker.wheel(QStringLiteral("ayahs-from-ayah-1"))->selected(), 6);
    EXPECT_EQ(picker.wheel(QStringLiteral("ayahs-from-ayah-2")), nullptr);
    // A choice turned into a QVariant and back must compare equal.
    EXPECT_EQ(KhatmaScopePicker::fromVariant(KhatmaScopePicker::toVariant(picker.choice())), picker.choice());
}

}  // namespace
