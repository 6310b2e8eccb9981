#pragma once

#include "data/study_json/study_content_repository.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

// One tanzilat group: its title and count, its lines, and a card for each
// of its places, the tray's own ayah marked; a tap on a place opens it.
class TanzilGroupView : public QWidget {
public:
    using OpenAyah = std::function<void(int surah, int ayah)>;

    TanzilGroupView(std::shared_ptr<const TanzilGroup> group, QPair<int, int> current, QColor textColour,
                    QColor mutedColour, QColor accentColour, qreal scale, OpenAyah onOpenAyah,
                    QWidget* parent = nullptr);

    // Shows another group; its names and words are read again when its id
    // differs.
    void setGroup(std::shared_ptr<const TanzilGroup> group);

    // True once the surah names and words have been read.
    bool hasRead() const { return m_read; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> read();
    void rebuild();
    QWidget* placeCard(const TanzilPlace& place, int index);

    std::shared_ptr<const TanzilGroup> m_group;
    QPair<int, int> m_current;
    QColor m_text;
    QColor m_muted;
    QColor m_accent;
    qreal m_scale;
    OpenAyah m_onOpenAyah;
    QHash<int, QString> m_surahNames;
    QHash<QPair<int, int>, QStringList> m_words;
    QVBoxLayout* m_column = nullptr;
    bool m_read = false;
    int m_readGeneration = 0;
};
