/*
 * Turns a home feed section into the title, subtitle and icon data that describe it. A lookup
 * builds the whole table in the current language and picks one row by the section's numeric value,
 * so row order and enum order have to agree. Nothing is cached between calls, and the result is a
 * value that the caller may keep.
 */
#include "features/home/layout/home_feed_section_meta.h"

#include <QCoreApplication>
#include <QList>

namespace {

// Rows carry no key: a section's place in the enum is its row number, so hero (1) reads the second
// row. A section added to or moved in HomeFeedSection needs the same change here, or later
// sections would show a neighbour's words or index past the end.
QList<HomeFeedSectionMeta> buildTable() {
    // QT_TRANSLATE_NOOP just marks a literal for the translation tools and yields it unchanged;
    // the lookup happens here. Both must name the same context, or the translation would not be
    // found and the Arabic source text would show.
    auto m = [](const char* title, const char* subtitle, char32_t glyph, bool solid) {
        return HomeFeedSectionMeta{QCoreApplication::translate("HomeFeedSectionMeta", title),
                                   QCoreApplication::translate("HomeFeedSectionMeta", subtitle), glyph, solid};
    };
    // In declaration order of HomeFeedSection.
    return {
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "بطاقة اليوم"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "تذكير يومي، التاريخ، الساعة، والمدينة · اسحب لتغيير اليوم"), 0xF073,
          false),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "الصلاة القادمة"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "بطاقة العدّاد والصورة المتغيرة حسب الوقت"), 0xF252, false),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "أوقات الصلاة"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "شبكة مختصرة لكل الصلوات والثلث الأخير"), 0xF00A, true),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "من أعمال اليوم والليلة"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "السنن التي حان وقتها الآن، مع حديثها"), 0xF017, false),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "التقويم الهجري"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "اليوم الهجري، القمر، والأحداث القادمة"), 0xF073, false),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "أيام الحجامة"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "17 و19 و21 من الشهر الهجري، وتذكيرٌ مساء اليوم السابق"), 0xF043,
          true),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "رمضان"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "يظهر تلقائياً خلال شهر رمضان"), 0xF186, false),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "دعاء اليوم"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "دعاء مختار يظهر في البطاقة اليومية"), 0xF4BE, true),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "حديث اليوم"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "نص حديث مختصر مع المرجع"), 0xF518, true),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "آية اليوم"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "آية مختارة من القرآن مع السورة"), 0xF518, true),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "القبلة"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "اتجاه القبلة بخريطة مصغرة في الصفحة"), 0xF14E, false),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "حالة القمر"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "نسبة الإضاءة وطور القمر الحالي"), 0xF186, false),
        m(QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "اختصارات سريعة"),
          QT_TRANSLATE_NOOP("HomeFeedSectionMeta", "وصول سريع للأدوات والمكتبة والدليل"), 0xF58D, true),
    };
}

}  // namespace

// Built on each call, so that the words follow the interface language.
HomeFeedSectionMeta homeFeedSectionMeta(HomeFeedSection section) { return buildTable().at(static_cast<int>(section)); }
