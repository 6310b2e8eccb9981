/*
 * Chooses the sheet's inks for the light or dark theme, looks up the services its parts share, and
 * makes the group headings. The lookups ask the registry on each call and may give null, so
 * callers test the result.
 */
#include "features/quran_audio/recitation_command_centre_internal.h"

#include "core/services/registry.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran_base/reader_settings.h"
#include "ui/theme/app_colors.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_views.h"

#include <QLabel>

namespace recitation_centre {

SheetInks SheetInks::of(const QWidget* w) {
    const bool dark = AppColors::isDark(w);
    // Dark inks are white at different opacities and blend with what lies beneath; the light ones
    // are opaque.
    return dark ? SheetInks{QColor(255, 255, 255, 235), QColor(255, 255, 255, 148), QColor(255, 255, 255, 20), true}
                : SheetInks{QColor(0xFF2E251B), QColor(0xFF8B8174), QColor(0xFFE4DED3), false};
}

RecitationAudioSettings* settingsStore() { return Registry::instance().tryFind<RecitationAudioSettings>(); }

ReaderSettings* readerSettings() { return Registry::instance().tryFind<ReaderSettings>(); }

QuranAudioService* recitationService() {
    Registry& registry = Registry::instance();
    // find is reached only once the service is known to be registered.
    return registry.isRegistered<QuranAudioService>() ? &registry.find<QuranAudioService>() : nullptr;
}

QWidget* heading(const QString& text, const SheetInks& inks) {
    QLabel* label = recitationLabel(text, 15, 800, inks.ink);
    // The sheet's column has no spacing of its own, so these margins set the groups apart.
    label->setContentsMargins(4, 18, 4, 8);
    return label;
}

}  // namespace recitation_centre
