#pragma once

#include "core/services/registry.h"
#include "features/quran_base/controller/quran_controller.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <functional>

// What the parts of the mushaf page share.
namespace mushaf_page_parts {

// The reader's controller, when the program has one (a page drawn for a
// picture or a test may stand without it).
inline QuranController* quranController() { return Registry::instance().tryFind<QuranController>(); }

// The page's highlights come in with one ease-out fade from 0 to 1 over
// `ms`; each value goes to `onValue`.
inline void easeOutFade(QVariantAnimation& fade, int ms, QObject* context, std::function<void(double)> onValue) {
    fade.setStartValue(0.0);
    fade.setEndValue(1.0);
    fade.setDuration(ms);
    fade.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&fade, &QVariantAnimation::valueChanged, context,
                     [onValue = std::move(onValue)](const QVariant& v) { onValue(v.toDouble()); });
}

}  // namespace mushaf_page_parts
