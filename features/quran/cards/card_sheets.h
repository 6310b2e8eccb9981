#pragma once

#include "data/quran/quran_models.h"
#include "features/quran/view/page/mushaf_page_semantics.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QPainter;
class SheetRoute;

// The two cards a printed page opens from its blank places: the card of a
// surah that opens on the page (its heading band), and the card of a
// division medallion in the margin of the printed frame. Each offers only
// the actions it is given, and every button closes the sheet before it acts.

struct SurahCardData {
    SurahModel surah;
    int page = 0;
    int juz = 0;  // where the surah begins; 0 when not known
};
struct SurahCardActions {
    std::function<void()> play;
    std::function<void()> tafsir;
    std::function<void()> exportSurah;
};

struct ThumnCardData {
    MushafDivisionMark mark;
    // The eight marks of the mark's hizb, in order; all empty without a hizb.
    std::array<std::optional<MushafDivisionMark>, 8> divisions;
    std::optional<int> juz;
    std::optional<QString> surahName;
    // The thumn's opening words.
    std::optional<QString> title;
};
struct ThumnCardActions {
    std::function<void()> listen;
    std::function<void()> tafsir;
    // Moves the reader to the thumn of that id; empty without a thumn list.
    std::function<void(int thumn)> step;
    // Whether the list holds a thumn of that id; absent means every id of
    // 1..480 is there.
    std::function<bool(int thumn)> hasThumn;
};

namespace ThumnCard {
inline constexpr int kThumnCount = 480;
// "بداية الحزب 3", "الثمن السادس من الحزب 12", "موضع سجدة", …
QString headline(const MushafDivisionMark& mark);
// "6 من 8 في الحزب · النصف الثاني من الجزء".
QString trackCaption(const MushafDivisionMark& mark);
// The word of eighth 1..8 when the data has no mark for it.
QString defaultEighthLabel(int eighth);
// The neighbour a step button moves to, when there is one.
std::optional<int> previousThumn(const MushafDivisionMark& mark, const ThumnCardActions& actions);
std::optional<int> nextThumn(const MushafDivisionMark& mark, const ThumnCardActions& actions);
}  // namespace ThumnCard

// The pointed oval of a division medallion with its stems and end dots.
void paintMedallion(QPainter& painter, const QSizeF& size, const QColor& line, const QColor& outerFill,
                    const QColor& innerFill);

class SurahCardBody : public QWidget {
    Q_OBJECT
public:
    SurahCardBody(SurahCardData data, SurahCardActions actions, QWidget* parent = nullptr);
    const SurahCardData& data() const { return m_data; }
    // Side by side from 720, stacked below; stacked buttons in a row from 480.
    enum class Shape { sideBySide, stackedRow, stackedColumn };
    static Shape shapeFor(int width);
    Shape shape() const { return m_shape; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void arrange();
    SurahCardData m_data;
    SurahCardActions m_actions;
    Shape m_shape = Shape::stackedColumn;
    bool m_arranged = false;
};

class ThumnCardBody : public QWidget {
    Q_OBJECT
public:
    ThumnCardBody(ThumnCardData data, ThumnCardActions actions, QWidget* parent = nullptr);
    const ThumnCardData& data() const { return m_data; }
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void arrange();
    ThumnCardData m_data;
    ThumnCardActions m_actions;
    bool m_sideBySide = false;
    bool m_arranged = false;
};

SheetRoute* showSurahCard(QWidget* context, SurahCardData data, SurahCardActions actions);
SheetRoute* showThumnCard(QWidget* context, ThumnCardData data, ThumnCardActions actions);
