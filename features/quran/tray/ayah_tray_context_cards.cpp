// The tray's card of the surah's information: its facts from the study
// database, read full screen in the surah information screen.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/services/study_text_scale.h"
#include "data/study/study_extras_repository.h"
#include "features/quran/cards/surah_info_screen.h"
#include "features/quran/cards/surah_info_view.h"

#include <QBoxLayout>
#include <QCoreApplication>

// The facts are put together anew on each call from the tray's config and the studyExtras answer.
// An ayah count that is unknown or not positive leaves ayahCount at its default, and info stays
// unset until the answer holds "surahInfo", so callers must test info before they show it.
SurahInfoFacts AyahActionCarouselOverlay::surahInfoFacts() const {
    SurahInfoFacts facts;
    facts.surah = m_config.surah;
    facts.name = surahName(m_config.surah);
    const auto count = m_surahAyahCounts.constFind(m_config.surah);
    if (count != m_surahAyahCounts.cend() && *count > 0) facts.ayahCount = *count;
    const QVariantMap x = load(TrayLoader::studyExtras).answer.data.toMap();
    if (x.contains(QStringLiteral("surahInfo"))) facts.info = x.value(QStringLiteral("surahInfo")).value<SurahInfo>();
    return facts;
}

// Adds the card's widgets to col and answers true for a tool it builds. For another tool it
// answers false and leaves col untouched.
bool AyahActionCarouselOverlay::buildContextCard(TrayTool tool, QVBoxLayout* col, QWidget* card) {
    using T = TrayTool;
    using L = TrayLoader;
    // The callbacks below are handed to the view and to the full screen, so they hold the tray
    // weakly and do nothing once it is gone.
    QPointer<AyahActionCarouselOverlay> self(this);
    const double scale = StudyTextScale::current().value();
    const QVariantMap x = load(L::studyExtras).answer.data.toMap();
    const bool extrasLoading = load(L::studyExtras).loading;
    // The study database holds the card's material: without it the card
    // says what is not installed instead of that the surah has none.
    const bool studyMissing = x.value(QStringLiteral("studyMissing")).toBool();
    switch (tool) {
    case T::surahInfo: {
        const FaGlyph icon = faSolid(0xF05A);
        const SurahInfoFacts facts = surahInfoFacts();
        const auto openAyah = [self](int s, int a) {
            if (self) self->openAyah(s, a);
        };
        // Stays empty while the load runs or when there is no info, so the header gets no action
        // that would open a screen without facts.
        std::function<void()> expand;
        if (!extrasLoading && facts.info)
            expand = [self, openAyah] {
                // The facts are read again at the press, so the screen shows what the tray holds
                // then and not a copy from when the card was built.
                if (self) SurahInfoScreen::open(self.data(), self->surahInfoFacts(), openAyah);
            };
        col->addWidget(cardHeader(icon, QCoreApplication::translate("AyahTrayCards", "عن السورة"), QString(), false,
                                  card, nullptr, expand));
        if (extrasLoading) {
            col->addWidget(cardLoading(card), 1);
        } else if (!facts.info) {
            col->addWidget(
                cardEmpty(icon,
                          studyMissing
                              ? QCoreApplication::translate("AyahTrayCards", "معلومات السور غير مثبّتة على هذا الجهاز.")
                              : QCoreApplication::translate("AyahTrayCards", "لا تتوفر معلومات عن هذه السورة"),
                          card),
                1);
        } else {
            auto* view = new SurahInfoView(facts, m_palette.text, m_palette.muted, scale, openAyah, false, card);
            view->setObjectName(QStringLiteral("tray-surah-info"));
            col->addWidget(view, 1);
        }
        return true;
    }
    default:
        return false;
    }
}
