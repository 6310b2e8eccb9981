/*
 * Checks the wording userNoticeText gives a notice by switching the interface language and
 * comparing whole sentences. The first test runs notices of different kinds and stores through
 * Arabic and then English; the second holds kind and store fixed and varies the count, so a
 * failure there points at the plural form. Both depend on the language last passed to
 * AppLanguage::adopt, so each adopts one before every call and ends on Arabic. Each result passes
 * through toWesternNumerals, which lets the expected texts use the digits 0-9 in both languages.
 */
#include "app/user_notice_toasts.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using user_notice::Kind;
using user_notice::Notice;
using user_notice::Store;

// A damaged store is named in the user's words with what came back of it,
// the count in the form Arabic gives it; a change kept in memory names the
// store it was meant for and why it is not on disk.
TEST(StoreNoticeText, NamesTheStoreAndWhatWasKept) {
    // The third value of a notice is the number of records kept. In these rows it shows only for
    // storeRebuilt: 1 and 2 are spelled out in Arabic, 12 and 15 stand as digits, and 0 replaces
    // the count with a clause saying that nothing could be read. The other kinds pass 0 and their
    // sentences carry no count; with Store::none the text speaks of the change without naming a
    // store.
    const struct {
        Notice notice;
        const char16_t* arabic;
        // Read with fromLatin1, so this column has to stay within Latin-1: a curly quote or a long
        // dash in it would turn into other characters and the comparison would fail.
        const char* english;
    } cases[] = {
        {{Kind::storeRebuilt, Store::quranNotes, 1},
         u"كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه ملاحظة واحدة.",
         "The file of your ayah notes was damaged; it was set aside and rebuilt with 1 note recovered from it."},
        {{Kind::storeRebuilt, Store::quranNotes, 12},
         u"كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه 12 ملاحظة.",
         "The file of your ayah notes was damaged; it was set aside and rebuilt with 12 notes recovered from it."},
        {{Kind::storeRebuilt, Store::readingStats, 3},
         u"كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ 3 أيام من القراءة.",
         "The file of your reading statistics was damaged; it was set aside and rebuilt with 3 days of reading "
         "recovered from it."},
        {{Kind::storeRebuilt, Store::khatmaPlans, 2},
         u"كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه خطتان بأيام قراءتها.",
         "The file of your khatma plans was damaged; it was set aside and rebuilt with 2 plans with their days "
         "recovered from it."},
        {{Kind::storeRebuilt, Store::adhkar, 15},
         u"كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه 15 سجلًّا من عدّ التسبيح وعدّاتك ومفضّلاتك.",
         "The adhkar file was damaged; it was set aside and rebuilt with 15 records of the tasbih count, your "
         "counts and bookmarks recovered from it."},
        {{Kind::storeRebuilt, Store::adhkarProgress, 0},
         u"كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.",
         "The adhkar progress file was damaged; it was set aside and rebuilt, and nothing in it could be read."},
        {{Kind::diskFull, Store::quranNotes, 0},
         u"القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في ملاحظاتك على الآيات. يبقى كما هو ما دام البرنامج مفتوحًا، "
         u"ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.",
         "The disk is full, so what you changed in your ayah notes was not saved to disk. It stays as it is while the "
         "program is open, and is saved with your next change once you free some space."},
        {{Kind::writeRefused, Store::adhkar, 0},
         u"مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في التسبيح وعدّات الأذكار والمفضّلة. يبقى "
         u"كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.",
         "The program's data folder does not accept writes, so what you changed in the tasbih, your adhkar counts and "
         "bookmarks was not saved to disk. It stays as it is while the program is open, and is saved with your next "
         "change once the folder can be written to."},
        {{Kind::diskFull, Store::none, 0},
         u"القرص ممتلئ، فلم يُحفظ تغييرك على القرص. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر "
         u"بعض المساحة.",
         "The disk is full, so your change was not saved to disk. It stays as it is while the program is open, and is "
         "saved with your next change once you free some space."},
        {{Kind::storeRecopied, Store::quranText, 0},
         u"كانت نسخة نص المصحف على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.",
         "The copy of the Quran text on disk was damaged; it was copied again from the program's files and none "
         "of your data was lost."},
    };
    for (const auto& c : cases) {
        AppLanguage::adopt(QLocale(QLocale::Arabic));
        EXPECT_EQ(toWesternNumerals(userNoticeText(c.notice)), QString::fromUtf16(c.arabic));
        AppLanguage::adopt(QLocale(QLocale::English));
        EXPECT_EQ(toWesternNumerals(userNoticeText(c.notice)), QString::fromLatin1(c.english));
    }
    // The loop leaves English adopted, so Arabic is put back for whatever runs next in the
    // process.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
}

// The count of what came back takes each form of the language's grammar:
// Arabic's one, two, few (3-10), many (11-99) and other (100 on), English's
// one and other.
TEST(StoreNoticeText, CountsWhatWasKeptInEachForm) {
    // Only the counted phrase is listed; the sentence around it is the same in each row. The
    // Arabic form follows the last two digits and not the size of the number: 103 ends in 03 and
    // takes the few form of 3, while 100 ends in 00 and takes other.
    const struct {
        int kept;
        const char16_t* arabic;
        const char* english;
    } cases[] = {{1, u"سجلّ يوم واحد", "1 day"},     {2, u"سجلّ يومين", "2 days"},
                 {3, u"سجلّ 3 أيام", "3 days"},      {11, u"سجلّ 11 يومًا", "11 days"},
                 {100, u"سجلّ 100 يوم", "100 days"}, {103, u"سجلّ 103 أيام", "103 days"}};
    for (const auto& c : cases) {
        const Notice notice{Kind::storeRebuilt, Store::readingStats, c.kept};
        AppLanguage::adopt(QLocale(QLocale::Arabic));
        // For kept = 2 the expected phrase has no digit, since the Arabic dual carries the number
        // by itself.
        EXPECT_EQ(toWesternNumerals(userNoticeText(notice)),
                  QStringLiteral("كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %1 من القراءة.")
                      .arg(QString::fromUtf16(c.arabic)));
        AppLanguage::adopt(QLocale(QLocale::English));
        // With kept = 1 the sentence reads "rebuilt with 1 day of reading recovered from it."
        EXPECT_EQ(
            toWesternNumerals(userNoticeText(notice)),
            QStringLiteral("The file of your reading statistics was damaged; it was set aside and rebuilt with %1 "
                           "of reading recovered from it.")
                .arg(QLatin1String(c.english)));
    }
    AppLanguage::adopt(QLocale(QLocale::Arabic));
}

}  // namespace
