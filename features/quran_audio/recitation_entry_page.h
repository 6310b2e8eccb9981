#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

// The reciters route until the reciters screen with its grid stands: the
// ways into recitation that exist today, each one row: the list of
// reciters (when the program gives a way to open it), the command centre
// for the surah open in the reader, the play queue and the saved
// playlists.
class RecitationEntryPage : public QWidget {
    Q_OBJECT

public:
    using OpenReciters = std::function<void(QWidget* from)>;
    explicit RecitationEntryPage(OpenReciters openReciters = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void installHeader();
    void rebuild();

    OpenReciters m_openReciters;
    class SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    int m_side = -1;
};
