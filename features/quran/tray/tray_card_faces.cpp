/*
 * Writes fresh text, badges and dims into widgets that already stand on the tray's pages. The link
 * between a widget and its tool is a string: the trayTool property on labels, the object name on
 * cells, turned back into a tool by trayToolNamed. Code that builds those widgets must therefore
 * keep to the same names. refresh first sets the waiting labels, which needs no carousel, then
 * walks the pages for cells, summaries and dots.
 */
#include "features/quran/tray/tray_card_faces.h"

#include "core/l10n/numerals.h"
#include "features/quran/tray/tray_carousel.h"
#include "features/quran/tray/tray_tool_list.h"
#include "features/quran/tray/tray_widgets.h"

#include <QCoreApplication>
#include <QLabel>

// The label is blank until the next refresh() gives it its words. The parent owns it; the list
// here holds only a guarded pointer.
QLabel* TrayCardFaces::waitingFace(TrayTool tool, QColor ink, QWidget* parent) {
    QLabel* face = trayLabel(QString(), ink, 14, QFont::Normal, parent);
    face->setObjectName(QStringLiteral("tray-card-face"));
    face->setAlignment(Qt::AlignCenter);
    face->setProperty("trayTool", trayToolName(tool));
    m_waiting << face;
    return face;
}

void TrayCardFaces::refresh(TrayCarousel* carousel, const TrayRows& rows,
                            const std::function<bool(TrayLoader)>& loading, bool hasNote, int current) {
    for (QLabel* face : m_waiting) {
        // The pointer turns null when the label is deleted with its page, so stale entries do no
        // harm before forget().
        if (!face) continue;
        const std::optional<TrayTool> tool = trayToolNamed(face->property("trayTool").toString());
        // A tool without a loader ends with no value and gets the same words as one whose load has
        // stopped.
        const std::optional<TrayLoader> loader = tool ? trayLoaderOf(*tool) : std::nullopt;
        face->setText(loader && loading(*loader)
                          ? QCoreApplication::translate("AyahTrayCards", "جارٍ التحميل…")
                          : QCoreApplication::translate("AyahTrayCards", "هذه البطاقة غير متاحة بعد"));
    }
    if (!carousel) return;
    // The cells and summaries follow each load as it answers.
    for (int p = 0; p < carousel->pageCount(); ++p) {
        QWidget* page = carousel->pageWidget(p);
        // The cells are not meta-objects of their own: find them by type.
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            auto* cell = dynamic_cast<TrayToolCell*>(button);
            if (!cell) continue;
            if (cell->objectName() == QLatin1String("tray-cell-note")) {
                // The note's cell says whether the ayah has one.
                const QString line = hasNote ? QCoreApplication::translate("AyahTrayCards", "تعديل الملاحظة المحفوظة")
                                             : QCoreApplication::translate("AyahTrayCards", "أضف ملاحظة على هذه الآية");
                cell->setToolTip(line);
                cell->setAccessibleDescription(line);
                continue;
            }
            // The rest of the name after the prefix is the tool's name; a cell whose rest names no
            // tool is left as it was built.
            const std::optional<TrayTool> tool =
                trayToolNamed(cell->objectName().mid(QStringLiteral("tray-cell-").size()));
            if (!tool) continue;
            // The row is made only for its data, so it gets an empty handler; the cell keeps the
            // tap it was built with.
            const std::optional<CardActionRow> row = trayCompactRow(*tool, rows, trayShownParts(*tool), {});
            if (!row) continue;
            const std::optional<int> badge = row->badge();
            // An empty text stands for no badge, which also clears one set earlier.
            cell->setBadge(badge ? formatNumerals(QString::number(*badge)) : QString());
            cell->setDimmed(row->dimmed);
            cell->setToolTip(row->subtitle);
            cell->setAccessibleDescription(row->subtitle);
        }
        for (QLabel* summary : page->findChildren<QLabel*>(QStringLiteral("tray-card-summary")))
            if (const auto tool = trayToolNamed(summary->property("trayTool").toString()); tool && rows.count(*tool))
                summary->setText(rows.at(*tool).subtitle);
    }
    for (int p = 0; p < carousel->pageCount(); ++p)
        if (auto* frame = dynamic_cast<TrayCardFrame*>(carousel->pageWidget(p)))
            frame->setDots(carousel->pageCount(), current);
}
