/*
 * Supplies the Arabic sentence for a missing position source, shown as written unless a
 * translation replaces it.
 */
#include "features/prayer_times/location_texts.h"

#include <QCoreApplication>

namespace location_texts {

QString serviceOff() {
    return QCoreApplication::translate("LocationTexts",
                                       "لا يتوفر على هذا الحاسوب مصدر للموقع، أو أنه غير مفعّل. اختر مدينتك بنفسك.");
}

}  // namespace location_texts
