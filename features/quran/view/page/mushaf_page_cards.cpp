/*
 * Gathers what a surah or medallion card shows from the repositories and the controller, then
 * opens it with the actions the program can carry out. The page may be deleted during any await,
 * so it is held by QPointer and tested after each one, and again inside the actions that use it.
 * Missing data mostly leaves a card with less on it, but a surah card does not open without the
 * surah's row.
 */
#include "features/quran/view/page/mushaf_page_cards.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "data/quran/quran_repository.h"
#include "data/quran/thumun_repository.h"
#include "features/quran/reader/reader_share.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/share/mushaf_export_service.h"

#include <algorithm>

namespace mushaf_page_cards {

QCoro::Task<void> openSurahCard(QPointer<MushafPage> self, int surah) {
    QuranRepository* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran) co_return;
    const std::optional<SurahModel> row = co_await quran->getSurah(surah);
    if (!self || !row) co_return;
    // Without the juz table the page's own juz stands in: a surah card
    // opens on the page where the surah starts. None known shows none.
    int juz = 0;
    if (QuranController* controller = mushaf_page_parts::quranController()) {
        const QMap<int, int> starts = co_await controller->getSurahStartJuzMap();
        if (!self) co_return;
        // A surah the map lacks gives 0, which sends the code on to the page's chrome.
        juz = starts.value(surah, 0);
        if (juz <= 0) {
            const MushafPageChrome chrome = co_await controller->resolveChromeForLibyanPage(self->inputs().page);
            if (!self) co_return;
            juz = chrome.juz;
        }
    }
    SurahCardActions actions;
    if (Registry::instance().isRegistered<QuranAudioService>())
        actions.play = [self, surah] {
            if (self) startDetached(mushaf_ayah_actions::playWholeSurah(self.data(), surah));
        };
    // The chosen book opens at the surah's first ayah.
    actions.tafsir = [self, surah] {
        if (self) mushaf_ayah_actions::openTafsirChoices(self, surah, 1);
    };
    // The name is copied into the action because the row ends with this coroutine, while the
    // action lives on with the card.
    if (Registry::instance().isRegistered<MushafExportService>())
        actions.exportSurah = [self, surah, name = row->nameAr] {
            if (self) startDetached(exportReaderSurah(self.data(), surah, name));
        };
    showSurahCard(self, SurahCardData{*row, self->inputs().page, juz}, std::move(actions));
}

QCoro::Task<void> openMedallionCard(QPointer<MushafPage> self, PrintMedallion medallion) {
    if (!self) co_return;
    // Read before the first await, so the card describes the page it was asked from even if the
    // widget is turned to another meanwhile.
    const int page = self->inputs().page;
    ThumunRepository* thumuns = Registry::instance().tryFind<ThumunRepository>();
    QList<ThumunModel> list;
    if (thumuns) {
        // A missing thumn list leaves the card without its divisions.
        try {
            co_await thumuns->init();
        } catch (const std::exception&) {}
        if (!self) co_return;
        list = thumuns->allThumuns();
    }
    std::optional<ThumunModel> thumn;
    // The thumn stays empty when the medallion names none or the list lacks it, and the card then
    // gets no juz or title from here.
    if (medallion.thumn)
        for (const ThumunModel& t : list)
            if (t.id == *medallion.thumn) thumn = t;
    ThumnCardData data;
    // The mark comes first, since its hizb decides which divisions are gathered.
    data.mark = mushafMedallionMark(medallion, thumn, page);
    data.divisions = mushafHizbDivisions(data.mark.hizb, list, page);
    if (thumn) {
        data.juz = thumn->juz;
        data.title = thumn->name;
    }
    if (data.mark.surah)
        if (QuranRepository* quran = Registry::instance().tryFind<QuranRepository>()) {
            const std::optional<SurahModel> row = co_await quran->getSurah(*data.mark.surah);
            if (!self) co_return;
            if (row) data.surahName = row->nameAr;
        }
    ThumnCardActions actions;
    if (data.mark.surah && data.mark.ayah) {
        const int surah = *data.mark.surah;
        const int ayah = *data.mark.ayah;
        actions.listen = [self, surah, ayah] {
            if (self) startDetached(mushaf_ayah_actions::playFromVerse(self.data(), surah, ayah));
        };
        // The chosen book opens at the mark's ayah.
        actions.tafsir = [self, surah, ayah] {
            if (self) mushaf_ayah_actions::openTafsirChoices(self, surah, ayah);
        };
        // Only listening needs the audio service; the tafsir action stays.
        if (!Registry::instance().isRegistered<QuranAudioService>()) actions.listen = nullptr;
    }
    if (thumuns && !list.isEmpty()) {
        // Both actions keep their own copy of the list, as they are called after this coroutine
        // has ended.
        actions.hasThumn = [list](int id) {
            return std::any_of(list.begin(), list.end(), [id](const ThumunModel& t) { return t.id == id; });
        };
        actions.step = [list](int id) {
            QuranController* controller = mushaf_page_parts::quranController();
            if (!controller) return;
            for (const ThumunModel& t : list)
                if (t.id == id)
                    return startDetached([](QuranController* c, ThumunModel m) -> QCoro::Task<void> {
                        // The controller and thumn are passed as parameters because those are kept
                        // in the coroutine's frame. Captures would go with the temporary lambda
                        // while this await is still pending.
                        co_await c->navigateToThumnEntry(std::move(m));
                    }(controller, t));
        };
    }
    showThumnCard(self, std::move(data), std::move(actions));
}

}  // namespace mushaf_page_cards
