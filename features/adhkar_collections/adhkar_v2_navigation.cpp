/*
 * Maps category ids and chapter titles to glyphs and display titles, works out the side inset of
 * the centred lane, and turns built-in dua books into reader entries. The lookup tables are
 * function-local statics, built on first use and returned by reference, so they stay valid for
 * later calls. The book functions share one key scheme: readerCategoryId gives the scope, and
 * buildEntries repeats that prefix in each entry's key.
 */
#include "features/adhkar_collections/adhkar_v2_navigation.h"

#include "ui/layout/adaptive_lane.h"

#include <QHash>

#include <initializer_list>
#include <utility>

namespace {

using Table = QHash<QString, FaGlyph>;

// Ids are read as Latin-1, so they must stay plain ASCII. A repeated id would silently keep the
// glyph of its last row.
Table table(std::initializer_list<std::pair<const char*, FaGlyph>> rows) {
    Table out;
    for (const auto& [id, glyph] : rows) out.insert(QString::fromLatin1(id), glyph);
    return out;
}

// Every category and daily-grid id with a glyph of its own.
const Table& categoryGlyphs() {
    static const Table glyphs = table({
        {"cat_khala", faSolid(0xF52B)},          {"cat_misc", faSolid(0xF52D)},
        {"cat_prophet_duas", faSolid(0xF684)},   {"cat_hajj_duas", faSolid(0xF66B)},
        {"cat_protection", faSolid(0xF3ED)},     {"cat_social", faRegular(0xF2B5)},
        {"cat_family", faSolid(0xF70B)},         {"cat_salaf_duas", faSolid(0xF70E)},
        {"cat_fadl_doziv", faRegular(0xF005)},   {"cat_fadl_salawat", faSolid(0xF004)},
        {"cat_fadl_makka", faSolid(0xF66B)},     {"cat_fadl_madina", faSolid(0xF678)},
        {"cat_hajj_days", faSolid(0xF554)},      {"cat_sabah", faSolid(0xF6C4)},
        {"cat_masaa", faRegular(0xF186)},        {"cat_after_salah_daily", faSolid(0xF683)},
        {"cat_sleep", faSolid(0xF236)},          {"cat_wakeup", faRegular(0xF017)},
        {"cat_quran_duas", faSolid(0xF687)},     {"cat_home", faRegular(0xF015)},
        {"cat_mosque", faSolid(0xF678)},         {"cat_food", faSolid(0xF2E7)},
        {"cat_travel", faSolid(0xF072)},         {"cat_distress", faSolid(0xF7A9)},
        {"cat_istighfar_dua", faSolid(0xF2EA)},  {"cat_praise", faSolid(0xF06C)},
        {"cat_dua_deceased", faRegular(0xF186)}, {"cat_sickness", faSolid(0xF469)},
        {"cat_ruqya", faSolid(0xE574)},          {"cat_istikhara", faSolid(0xF24E)},
        {"cat_weather", faSolid(0xF73D)},        {"cat_sneeze", faRegular(0xF11A)},
        {"cat_majlis", faSolid(0xF0C0)},         {"cat_clothing", faSolid(0xF553)},
        {"cat_deceased", faSolid(0xF683)},       {"cat_wudu", faSolid(0xE05E)},
        {"cat_duviz", faSolid(0xF0A1)},          {"cat_istiftah", faSolid(0xF683)},
        {"cat_ruku", faSolid(0xF683)},           {"cat_ruku_rise", faSolid(0xF683)},
        {"cat_sujud", faSolid(0xF683)},          {"cat_between_sujud", faSolid(0xF683)},
        {"cat_before_salam", faSolid(0xF683)},   {"cat_qunut", faSolid(0xF684)},
        {"cat_sujud_tilawah", faSolid(0xF687)},  {"cat_ramadan_eid", faRegular(0xF186)},
    });
    return glyphs;
}

// A rule applies when the title contains one of its words, anywhere and even inside a longer word.
struct ChapterRule {
    QStringList words;
    FaGlyph glyph;
};

const QList<ChapterRule>& chapterRules() {
    // Order decides between rules that both match: "دعاء الصباح" contains "صباح" and "دعاء" and
    // takes the morning glyph because that rule stands earlier. The broad last rule must therefore
    // stay last. Some words are stems, so "جناز" also finds "الجنازة". Matching is letter for
    // letter, so a title with vowel marks between the letters is not found.
    static const QList<ChapterRule> rules{
        {{"نوم", "استيقاظ"}, faSolid(0xF236)},      {{"ثوب", "لبس"}, faSolid(0xF553)},
        {{"وضوء", "خلاء"}, faSolid(0xE05E)},        {{"منزل", "بيت", "دخول"}, faRegular(0xF015)},
        {{"مسجد", "مكث"}, faSolid(0xF678)},         {{"طعام", "أكل", "فاكه", "سحور"}, faSolid(0xF2E7)},
        {{"سفر", "ركوب", "سوق"}, faSolid(0xF072)},  {{"مطر", "ريح", "رعد"}, faSolid(0xF73D)},
        {{"مرض", "شفاء", "مريض"}, faSolid(0xF469)}, {{"ميت", "جناز", "محتضر"}, faSolid(0xF6B7)},
        {{"صباح", "مساء"}, faSolid(0xF6C4)},        {{"صلاة", "ركوع", "سجود", "أذان", "تشهد"}, faSolid(0xF683)},
        {{"قرآن", "تلاو"}, faSolid(0xF687)},        {{"دعاء", "ذكر", "فضل"}, faSolid(0xF684)},
    };
    return rules;
}

// The length is written out again as 8 in iconForChapterTitle; change both together.
constexpr FaGlyph kChapterCycle[8] = {faSolid(0xF518),   faSolid(0xF684),   faRegular(0xF186), faRegular(0xF185),
                                      faRegular(0xF004), faRegular(0xF015), faSolid(0xF683),   faSolid(0xF687)};

constexpr qreal kLaneMax = 1400;

}  // namespace

namespace AdhkarV2Navigation {

// An id missing from the table, such as cat_book_quran, gets 0xF518.
FaGlyph iconForCategory(const QString& categoryId) { return categoryGlyphs().value(categoryId, faSolid(0xF518)); }

FaGlyph iconForChapterTitle(const QString& title, int index) {
    for (const ChapterRule& rule : chapterRules())
        for (const QString& word : rule.words)
            if (title.contains(word)) return rule.glyph;
    // In C++ the remainder of a negative number is negative or zero, so 8 is added and the
    // remainder taken again to stay within 0 to 7. Index 9 gives slot 1, and -1 gives -1, then 7,
    // then slot 7.
    const int slot = ((index % 8) + 8) % 8;
    return kChapterCycle[slot];
}

QString publicCategoryTitleAr(const QString& categoryId, const QString& fallback) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("cat_praise"), QStringLiteral("التسبيح والتحميد")},
        {QStringLiteral("cat_deceased"), QStringLiteral("ما يقال عند المحتضر")},
        {QStringLiteral("cat_prophet_duas"), QStringLiteral("أدعية من السنة")},
        {QStringLiteral("cat_fadl_salawat"), QStringLiteral("فضل الصلاة على النبي")},
    };
    // A listed id wins over whatever title the caller passes; the fallback serves the ids without
    // an entry.
    return titles.value(categoryId, fallback);
}

}  // namespace AdhkarV2Navigation

qreal adhkarV2DesktopSideInset(qreal laneWidth, qreal base) {
    // Half of the width beyond 1400 goes to each side on top of the base: a lane of 1600 with base
    // 12 gives 100 + 12 = 112. At exactly 1400 the result is the plain base, so the inset grows
    // without a jump.
    return laneWidth > kLaneMax ? (laneWidth - kLaneMax) / 2 + base : base;
}

qreal adhkarV2DesktopSideInset(const QWidget* context, qreal base) {
    // The width comes from ContentLane, not from the widget's own width.
    return adhkarV2DesktopSideInset(ContentLane::widthOf(context), base);
}

const QList<PdfDuaBook>& pdfDuaBooks() {
    static const QList<PdfDuaBook> books{
        {QStringLiteral("jawami_dua"), QStringLiteral("من جوامع دعاء النبي"), 50, {}},
        {QStringLiteral("adiyya_nabawi"), QStringLiteral("كتاب أدعية النبي"), 29, {}},
        {QStringLiteral("dua_arafah"), QStringLiteral("دعاء عرفة"), 8, {}},
        {QStringLiteral("adiyyat_anbiya"), QStringLiteral("أدعية الأنبياء"), 22, {}},
    };
    return books;
}

namespace PdfBooksNavigation {

QString readerCategoryId(const PdfDuaBook& book) { return QStringLiteral("pdf:") + book.id; }

QList<AdhkarV2CategoryEntry> buildEntries(const PdfDuaBook& book) {
    QList<AdhkarV2CategoryEntry> out;
    // The length follows duas, not duaCount, so a book from pdfDuaBooks(), whose duas are empty,
    // gives an empty list.
    out.reserve(book.duas.size());
    for (const PdfDua& dua : book.duas) {
        AdhkarV2CategoryEntry e;
        // Dua 1 of dua_arafah becomes "pdf:dua_arafah:1". Numbers must be unique within a book, or
        // two entries would share a key.
        e.entryKey = QStringLiteral("pdf:%1:%2").arg(book.id).arg(dua.number);
        e.entryFingerprint = e.entryKey;
        // Only has to be stable within the run.
        e.id = qint64(qHash(e.entryKey, 0));
        e.textUnitId = 0;
        e.contextKey = readerCategoryId(book);
        e.repeatCount = 1;
        e.verificationStatus = QStringLiteral("pdf_source");
        e.scholarlyReviewStatus = QStringLiteral("pdf_source");
        e.textAr = dua.text;
        e.textNorm = dua.text;
        // Without a reference preferredSource stays unset, so callers must test it before reading
        // it.
        if (!dua.reference.isEmpty()) {
            AdhkarV2EntrySource source;
            source.sourceType = QStringLiteral("hadith");
            source.referenceRaw = dua.reference;
            source.benefitRaw = QString();
            source.sourceCitationRaw = QString();
            e.preferredSource = source;
        }
        out << e;
    }
    return out;
}

}  // namespace PdfBooksNavigation
