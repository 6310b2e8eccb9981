/*
 * Builds rows for the route table and reads numbers out of route arguments. Both row builders wrap
 * their page in a lambda that ignores the arguments, and wholeNumber() lets isNumber() turn away
 * other types before it converts.
 */
#include "core/navigation/route_rows.h"

#include "core/navigation/unavailable_page.h"

#include <cmath>

#include <QCoreApplication>

namespace route_rows {

QString serviceNotStartedText() {
    return QCoreApplication::translate("RouteRows", "الخدمة التي تعرض هذه الصفحة لم تبدأ في هذا التشغيل.");
}

RouteDefinition unavailable(const char* path, const char* title, RouteTransition transition, int durationMs,
                            QEasingCurve curve) {
    // The title is looked up when the page is built, so the page speaks the
    // language in force at that moment, not the one at start-up.
    return RouteDefinition{QString::fromLatin1(path),
                           [title](const QVariant&) -> QWidget* {
                               return new UnavailablePage(QCoreApplication::translate("RouteTitles", title),
                                                          serviceNotStartedText());
                           },
                           transition, durationMs, curve};
}

RouteDefinition screen(const char* path, std::function<QWidget*()> build) {
    // The transition, duration and curve stay at the defaults of RouteDefinition: platformDefault,
    // 350 ms and OutCubic.
    return RouteDefinition{QString::fromLatin1(path), [build](const QVariant&) { return build(); }};
}

bool isNumber(const QVariant& value) {
    // The stored type decides, not whether a conversion would work: QVariant turns true or the
    // text "7" into a double as well.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<int> wholeNumber(const QVariant& value) {
    if (!isNumber(value)) return std::nullopt;
    const double number = value.toDouble();
    // NaN and infinity have no int value to cast to; 2.9 goes on to become 2, and -2.9 becomes -2.
    if (!std::isfinite(number)) return std::nullopt;
    return static_cast<int>(std::trunc(number));
}

}  // namespace route_rows
