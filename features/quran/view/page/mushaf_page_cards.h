#pragma once

#include "data/quran/quran_models.h"
#include "features/quran/view/page/mushaf_page_semantics.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class SheetRoute;

// The two cards a printed page opens from its blank places: the card of a
// surah that opens on the page, and the card of a division medallion in the
// margin of the printed frame. Each offers only the actions it is given.

struct SurahCardData {
    SurahModel surah;
    int page = 0;
    int juz = 0;  // 0 when not known
};
struct SurahCardActions {
    std::function<void()> play;
    std::function<void()> tafsir;
    std::function<void()> exportSurah;
};

struct ThumnCardData {
    MushafDivisionMark mark;
    std::array<std::optional<MushafDivisionMark>, 8> divisions;
    std::optional<int> juz;
    std::optional<QString> surahName;
    std::optional<QString> title;
};
struct ThumnCardActions {
    std::function<void()> listen;
    std::function<void()> tafsir;
    // Steps to the thumn of that id; empty when the thumn list is not there.
    std::function<void(int thumn)> step;
    // Whether the list holds a thumn of that id, so its step is offered.
    std::function<bool(int thumn)> hasThumn;
};

// The card's content, for the sheet and for tests.
class MushafSurahCard : public QWidget {
    Q_OBJECT
public:
    MushafSurahCard(SurahCardData data, SurahCardActions actions, QWidget* parent = nullptr);
    const SurahCardData& data() const { return m_data; }

private:
    SurahCardData m_data;
};

class MushafThumnCard : public QWidget {
    Q_OBJECT
public:
    MushafThumnCard(ThumnCardData data, ThumnCardActions actions, QWidget* parent = nullptr);
    const ThumnCardData& data() const { return m_data; }

private:
    ThumnCardData m_data;
};

// Each button of a card closes its sheet before it acts.
SheetRoute* showSurahCard(QWidget* context, SurahCardData data, SurahCardActions actions);
SheetRoute* showThumnCard(QWidget* context, ThumnCardData data, ThumnCardActions actions);
