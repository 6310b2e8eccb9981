#pragma once

// What the study room's tray cards build alike, from the tray's own kit:
// the empty face, the header's count, the named scrolling body, the notes'
// neighbours and the full-screen reading of a card's sections.
#include "features/quran_base/widgets/tray_card.h"
#include "features/study_cards/study_note_card.h"
#include "features/study_tools/browse_material.h"

#include <QColor>
#include <QMargins>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <QWidget>

class BrowseBox;
class QLabel;
class QPushButton;
class QMouseEvent;
struct AppTextStyle;
class QScrollArea;

// A study card that lays out its own header over its body, and keeps
// nothing of an ayah it left.
class StudyTrayCard : public TrayCard {
public:
    using TrayCard::TrayCard;
    void ayahChanged() override {}
    bool layOut(QVBoxLayout* column, QWidget* card) override;

protected:
    // The header the card wears in `card`.
    virtual TrayCardHeading heading(QWidget* card) = 0;
};

// A box whose tap anywhere runs an action.
class StudyTapBox : public QWidget {
public:
    StudyTapBox(std::function<void()> onTap, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onTap;
};

namespace study_tray {

inline constexpr QRgb kGold = 0xFFB89A45;

// A load's state: running, the body when the card `has` content, else
// not installed where the store is missing, or none.
TrayCardState stateOf(const TrayCardLoad& load, bool has);
// A card's sentence for the state: the feature's not-installed text, or
// `none` (a source text of the "AyahTrayCards" context).
QString sentenceOf(TrayCardState state, BrowseFeature feature, const char* none);

// The face of the card's state: the spinner, or its sentence where it has
// nothing to show; none for its body.
QWidget* stateFace(TrayCardHost& host, const TrayCard& card, FaGlyph icon, QWidget* parent);
// The face of a card with nothing to show: its glyph faded over a sentence.
QWidget* emptyFace(TrayCardHost& host, FaGlyph icon, const QString& message, QWidget* parent);
// The header's count, on one line; none for an empty text.
QWidget* countLabel(TrayCardHost& host, const QString& text, QWidget* parent);
// A card's scrolling body, named for the tray's tests.
QScrollArea* cardBody(TrayCardHost& host, QWidget* body, QWidget* parent);
// Where the tray's note cards stand, in an accent.
StudyNoteContext noteContext(TrayCardHost& host, QColor accent);
// The face of a card whose material this build does not carry yet.
QWidget* unavailableFace(TrayCardHost& host, FaGlyph icon, const QString& name, QWidget* parent);
// The line that parts a list's written notes from the talks after them.
QWidget* talksLabel(TrayCardHost& host, QWidget* parent);
// A right-to-left column with a card's list margins.
QWidget* stack(QWidget* parent, QVBoxLayout** layout, int spacing, QMargins margins = {0, 6, 0, 8});
// A study text in one style at the study scale, its line box kept.
QLabel* studyText(const QString& text, const AppTextStyle& style, qreal scale, bool selectable = true);
// A rounded label in a colour on a tint of it; tappable when given an
// action.
QPushButton* chip(const QString& text, QColor colour, qreal size, std::function<void()> onTap, QWidget* parent,
                  qreal tint = 0.12);
// A box in an accent: a faint fill and border of it.
BrowseBox* accentBox(QColor accent, qreal fill, qreal border, QWidget* parent, qreal radius = 12);
// The ⤢ action reading `sections` full screen; none without sections.
std::function<void()> readerOf(TrayCardHost& host, FaGlyph icon, QList<TrayCardSection> sections, const QString& title);

}  // namespace study_tray
