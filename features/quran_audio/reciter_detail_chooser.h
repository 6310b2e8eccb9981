#pragma once

#ifndef Q_MOC_RUN
#include "features/quran_audio/quran_audio_download_controller.h"
#endif

#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;
class SliverScrollPage;

// A plain list of the catalogue's recitations, each opening its reciter
// page; the selected one is marked.
class ReciterDetailChooser : public QWidget {
    Q_OBJECT

public:
    using Open = std::function<void(QWidget* from, const Recitation& recitation)>;
    ReciterDetailChooser(QuranAudioDownloadController& downloads, Open open, QWidget* parent = nullptr);
    ~ReciterDetailChooser() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void rebuild();

    QuranAudioDownloadController& m_downloads;
    Open m_open;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    bool m_builtDark = false;
    std::vector<Subscription> m_subscriptions;
};
