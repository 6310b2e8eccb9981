/*
 * Builds the body of a picker sheet and the faces of its rows. The constructor lays out the title,
 * an optional search field and a scrolling list once; fill() then remakes the list from m_rows,
 * first at the end of construction and again on each change of the query. m_rows stays as given,
 * so clearing the query brings the full list back. A tapped row ends the sheet by passing its
 * value to the enclosing route.
 */
#include "features/quran_audio/recitation_picker_body.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_badge.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/quran_audio/recitation_views.h"
#include "ui/widgets/kit_divider.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace recitation_centre {

PickerBody::PickerBody(const QString& title, const QString& hint, QList<PickerRow> rows) : m_rows(std::move(rows)) {
    setObjectName(QStringLiteral("recitationPicker"));
    setLayoutDirection(Qt::RightToLeft);
    const SheetInks inks = SheetInks::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(10);
    QLabel* head = recitationLabel(title, 19, 900, inks.ink);
    head->setObjectName(QStringLiteral("pickerTitle"));
    head->setAlignment(Qt::AlignHCenter);
    column->addWidget(head);
    // An empty hint means no search: m_search stays null, and fill() then works with an empty
    // query, which matches every row.
    if (!hint.isEmpty()) {
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("pickerSearch"));
        m_search->setPlaceholderText(hint);
        m_search->setClearButtonEnabled(true);
        m_search->setFont(bodyFont(14));
        m_search->setMinimumHeight(38);
        m_search->addAction(new QAction(this), QLineEdit::LeadingPosition);
        auto* searchRow = new QHBoxLayout;
        searchRow->setContentsMargins(16, 0, 16, 0);
        searchRow->addWidget(new FaIcon(faSolid(0xF002), 14, inks.muted));
        searchRow->addWidget(m_search, 1);
        column->addLayout(searchRow);
        QObject::connect(m_search, &QLineEdit::textChanged, this, [this](const QString&) { fill(); });
    }
    column->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the viewport's width; sideways scrolling is off, so a list wider than
    // the viewport would be cut.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(scroll);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(12, 0, 12, 16);
    m_list->setSpacing(0);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    fill();
}

void PickerBody::fill() {
    const SheetInks inks = SheetInks::of(this);
    clearLayout(m_list);
    const QString query = m_search ? m_search->text() : QString();
    int shown = 0;
    for (const PickerRow& row : m_rows) {
        if (!matchesPickerQuery(query, row.candidates)) continue;
        // Only shown rows count, so a divider never leads the list: three matches get two
        // dividers, wherever they stand in m_rows.
        if (shown++ > 0) m_list->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
        const QVariant value = row.value;
        auto* tile = new RecitationTile(
            [this, value] {
                // The route is looked up at the tap because the first fill() runs in the
                // constructor, when this widget has no parent yet. Without a route the tap does
                // nothing.
                if (SheetRoute* route = SheetRoute::of(this)) route->close(value);
            },
            Qt::transparent, {}, 10);
        tile->setObjectName(QStringLiteral("pickerRow"));
        tile->setProperty("value", value);
        tile->setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QHBoxLayout(tile);
        layout->setContentsMargins(8, 8, 8, 8);
        // Runs anew on every fill for each matching row, so build must be set (an empty
        // std::function throws) and be callable repeatedly.
        layout->addWidget(row.build(), 1);
        m_list->addWidget(tile);
    }
    if (shown == 0) {
        QLabel* none = recitationLabel(QCoreApplication::translate("RecitationPickerBody", "لا توجد نتائج"), 14, 600,
                                       inks.muted, true);
        none->setObjectName(QStringLiteral("pickerNone"));
        none->setAlignment(Qt::AlignHCenter);
        none->setContentsMargins(0, 32, 0, 0);
        m_list->addWidget(none);
    }
    m_list->addStretch(1);
}

QWidget* badgeRow(const QString& number, QWidget* title, const QString& subtitle, const SheetInks& inks) {
    auto* face = new QWidget;
    // Clicks pass through the face and its children to the tile beneath, which handles the tap.
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new KitBadge(QStringLiteral("recitationPicker"), number));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // The layout reparents the title to the face, so the caller hands it over here.
    text->addWidget(title, 0, Qt::AlignLeading);
    text->addWidget(recitationLabel(subtitle, 12, 500, inks.muted));
    row->addLayout(text, 1);
    return face;
}

qreal pickerHeight(const QWidget* context, qreal small, qreal medium, qreal large) {
    // A null context counts as a view height of 800 and so gives medium.
    return adaptiveSheetHeightFactor(context, small, medium, large);
}

}  // namespace recitation_centre
