#pragma once

#include "features/quran_base/controller/reader_model.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "platform/base/observable.h"

#include <QObject>
#include <QPointer>

#include <vector>

class MushafReaderScreen;
class MushafTheme;
class QuranController;
class ReflowReaderView;

// Puts the reflowed text over the reader's pages while the reflow size is
// ×1.1 or more, and takes it away below that: the text opens at the reading
// position, moves the position as it scrolls, and a long press or a
// secondary click on a word opens the reader's ayah tray there.
class ReflowReaderMount : public QObject {
public:
    ReflowReaderMount(MushafReaderScreen& reader, QuranController& controller, MushafTheme* theme);
    ~ReflowReaderMount() override;

    ReflowReaderView* view() const { return m_view; }
    // The reader's auto-scroll: the size while the text is shown.
    std::optional<double> zoom() const;
    bool advance(double pixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void place();
    void mark(bool bringIntoView);
    void openTray(int surah, int ayah, int word, int page, QPointF global);

    MushafReaderScreen& m_reader;
    QuranController& m_ctrl;
    MushafTheme* m_theme;
    QPointer<ReflowReaderView> m_view;
    std::vector<Subscription> m_subscriptions;
    ReaderModel::Follower m_follow;
};
