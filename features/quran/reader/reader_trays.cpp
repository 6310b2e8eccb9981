#include "features/quran/reader/reader_trays.h"

#include "core/startup/detached_task.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran/tray/ayah_tray_host.h"

void ReaderTrays::build() {
    MushafReaderScreen* s = &m_screen;
    m_host = new AyahTrayHost(s);
    // The continuous list rises under a docked tray and settles back after.
    m_host->trayLift().onChanged = [s](double) {
        if (s->m_view) s->m_view->setGeometry(s->viewRect());
    };
}

void ReaderTrays::wireRecitation() {
    MushafReaderScreen* s = &m_screen;
    ReaderRecitation* recitation = s->recitation();
    m_host->setRecitationStep([recitation](int step) { startDetached(recitation->stepRecitation(step, true)); });
    m_host->setOpenAudioDownloads([recitation] { startDetached(recitation->openAudioDownloadsSheet()); });
    m_host->setTopReserve([s] { return readerChromeTopReserve(s); });
}

bool ReaderTrays::open() const { return m_host && m_host->tray() && !m_host->leaving(); }

std::optional<int> ReaderTrays::openPage() const {
    if (!open()) return std::nullopt;
    return m_host->page();
}

void ReaderTrays::handTo(int surah, int ayah, int page) {
    if (!m_host) return;
    m_host->carryCard();
    m_screen.m_chrome->hideBars();
    m_host->selectAyah(surah, ayah, page, true);
}

void ReaderTrays::click(const MushafAyahTap& tap) {
    MushafReaderScreen* s = &m_screen;
    if (!m_host) return;
    if (tap.region) {
        // A tray the user opens after a recitation began holds the page.
        if (s->m_recitation && !open()) s->m_recitation->noteTrayOpened();
        // The tray takes the place of the bars while an ayah is chosen, and
        // the steady scroll stops under it.
        s->autoScroll().pause();
        s->m_chrome->hideBars();
        m_host->select(tap, s->m_mode != ReaderLayoutMode::single);
        // The pages take back the bars' room once the tray is gone.
        if (QWidget* tray = m_host->tray())
            QObject::connect(tray, &QObject::destroyed, s, [s] {
                if (*s->m_alive) s->placeChrome();
            });
        s->placeChrome();
        return;
    }
    if (open()) {
        m_host->select(tap);
        return;
    }
    s->m_chrome->toggle();
}
