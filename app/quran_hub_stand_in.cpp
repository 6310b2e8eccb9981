#include "app/quran_hub_stand_in.h"

#include "core/theme/app_theme.h"
#include "core/widgets/fa_icon.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QuranHubStandIn::QuranHubStandIn(PushNamed push, QWidget* parent)
    : PlaceholderPage(QStringLiteral("القرآن الكريم"), parent) {
    setObjectName(QStringLiteral("quranHubStandIn"));
    const bool dark = AppTheme::of(this).dark;
    const StudyPalette palette = StudyPalette::of(dark);
    auto* card = new StudyTapCard([push] { if (push) push(QStringLiteral("/study-tools"), {}); },
                                  dark ? QColor::fromRgbF(0.08, 0.08, 0.08, 0.72) : QColor(Qt::white), palette.divider);
    card->setObjectName(QStringLiteral("studyToolsEntry"));
    card->setAccessibleName(QStringLiteral("أدوات الدراسة"));
    card->setLayoutDirection(Qt::RightToLeft);
    card->setFixedWidth(360);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(studyIconTile(faSolid(0xF5DA), kStudyGold, 44, 19));
    row->addWidget(new StudyText(QStringLiteral("أدوات الدراسة"), studyFont(15.5, 700), palette.strong, 1), 1);
    auto* chevron = new FaIcon(faSolid(0xF053), 12, palette.muted);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        column->addWidget(card, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
}
