#include "features/home/layout/home_feed_section_meta.h"

#include <QList>

namespace {

QList<HomeFeedSectionMeta> buildTable() {
    auto m = [](const char* title, const char* subtitle, char32_t glyph, bool solid) {
        return HomeFeedSectionMeta{QString::fromUtf8(title), QString::fromUtf8(subtitle), glyph, solid};
    };
    // In declaration order of HomeFeedSection.
    return {
        m("بطاقة اليوم", "تذكير يومي، التاريخ، الساعة، والمدينة · اسحب لتغيير اليوم", 0xF073, false),
        m("الصلاة القادمة", "بطاقة العدّاد والصورة المتغيرة حسب الوقت", 0xF252, false),
        m("أوقات الصلاة", "شبكة مختصرة لكل الصلوات والثلث الأخير", 0xF00A, true),
        m("من أعمال اليوم والليلة", "السنن التي حان وقتها الآن، مع حديثها", 0xF017, false),
        m("التقويم الهجري", "اليوم الهجري، القمر، والأحداث القادمة", 0xF073, false),
        m("أيام الحجامة", "17 و19 و21 من الشهر الهجري، وتذكيرٌ مساء اليوم السابق", 0xF043, true),
        m("رمضان", "يظهر تلقائياً خلال شهر رمضان", 0xF186, false),
        m("دعاء اليوم", "دعاء مختار يظهر في البطاقة اليومية", 0xF4BE, true),
        m("حديث اليوم", "نص حديث مختصر مع المرجع", 0xF518, true),
        m("آية اليوم", "آية مختارة من القرآن مع السورة", 0xF518, true),
        m("القبلة", "اتجاه القبلة بخريطة مصغرة في الصفحة", 0xF14E, false),
        m("حالة القمر", "نسبة الإضاءة وطور القمر الحالي", 0xF186, false),
        m("اختصارات سريعة", "وصول سريع للأدوات والمكتبة والدليل", 0xF58D, true),
    };
}

}  // namespace

const HomeFeedSectionMeta& homeFeedSectionMeta(HomeFeedSection section) {
    static const QList<HomeFeedSectionMeta> table = buildTable();
    return table.at(static_cast<int>(section));
}
