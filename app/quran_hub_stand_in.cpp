/*
 * Builds a page of entry cards, each handing a fixed route and empty arguments to the push
 * function. The cards are made first, then appended to the base page's vertical layout.
 */
#include "app/quran_hub_stand_in.h"

#include "app/stand_in_entry.h"

#include <QVBoxLayout>

QuranHubStandIn::QuranHubStandIn(PushNamed push, QWidget* parent)
    : PlaceholderPage(QStringLiteral("القرآن الكريم"), parent) {
    setObjectName(QStringLiteral("quranHubStandIn"));
    // Each callback holds its own copy of push and tests it, since calling an empty std::function
    // throws.
    QWidget* card = standInEntryCard(this, QStringLiteral("أدوات الدراسة"), faSolid(0xF5DA),
                                     QStringLiteral("studyToolsEntry"),
                                     [push] { if (push) push(QStringLiteral("/study-tools"), {}); });
    QWidget* mushaf = standInEntryCard(this, QStringLiteral("المصحف"), faSolid(0xF02D), QStringLiteral("mushafEntry"),
                                       [push] { if (push) push(QStringLiteral("/quran/mushaf"), {}); });
    // The app tests click this card and the mushaf one by these entry names.
    QWidget* index = standInEntryCard(this, QStringLiteral("فهرس القرآن"), faSolid(0xF03A), QStringLiteral("quranIndexEntry"),
                                      [push] { if (push) push(QStringLiteral("/quran/index"), {}); });
    QWidget* khatma = standInEntryCard(this, QStringLiteral("الختمة"), faSolid(0xF274), QStringLiteral("khatmaEntry"),
                                       [push] { if (push) push(QStringLiteral("/khatma"), {}); });
    // Without a QVBoxLayout the cast gives null and no card is placed.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        column->addWidget(mushaf, 0, Qt::AlignHCenter);
        column->addWidget(index, 0, Qt::AlignHCenter);
        column->addWidget(khatma, 0, Qt::AlignHCenter);
        column->addWidget(card, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
}
