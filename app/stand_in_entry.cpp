/*
 * Builds a fixed-width card that runs `open` when tapped, laid out from right to left with the
 * icon tile first and coloured for the theme in force at `context`.
 */
#include "app/stand_in_entry.h"

#include "core/theme/app_theme.h"
#include "core/widgets/fa_icon.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"

#include <QHBoxLayout>

QWidget* standInEntryCard(QWidget* context, const QString& title, FaGlyph icon, const QString& objectName,
                          std::function<void()> open) {
    const bool dark = AppTheme::of(context).dark;
    const StudyPalette palette = StudyPalette::of(dark);
    // `context` serves only the theme lookup and does not become the parent, so the caller has to
    // place the card.
    auto* card = new StudyTapCard(std::move(open), dark ? QColor::fromRgbF(0.08, 0.08, 0.08, 0.72) : QColor(Qt::white),
                                  palette.divider);
    card->setObjectName(objectName);
    card->setAccessibleName(title);
    card->setLayoutDirection(Qt::RightToLeft);
    card->setFixedWidth(360);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(studyIconTile(icon, kStudyGold, 44, 19));
    row->addWidget(new StudyText(title, studyFont(15.5, 700), palette.strong, 1), 1);
    auto* chevron = new FaIcon(faSolid(0xF053), 12, palette.muted);
    // Lets a press on the chevron reach the card beneath it.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    return card;
}
