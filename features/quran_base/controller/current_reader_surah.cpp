/*
 * Publishes the controller's surah number as an optional; its starting 0 and a missing controller
 * both come out as no value.
 */
#include "features/quran_base/controller/current_reader_surah.h"

#include "core/services/registry.h"
#include "features/quran_base/controller/quran_controller.h"

std::optional<int> currentReaderSurah() {
    auto* controller = Registry::instance().tryFind<QuranController>();
    if (!controller) return std::nullopt;
    const int surah = controller->currentSurahNumber.value();
    return surah > 0 ? std::optional<int>(surah) : std::nullopt;
}
