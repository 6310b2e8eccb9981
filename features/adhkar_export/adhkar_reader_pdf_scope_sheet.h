#pragma once

#include "features/adhkar_export/adhkar_pdf_scope.h"

#include <QList>
#include <QWidget>

#include <functional>

// The scope sheet's content: the heading "مشاركة PDF" and one row per
// option; a click, Return or Space on a row chooses it.
class AdhkarPdfScopePicker : public QWidget {
    Q_OBJECT

public:
    AdhkarPdfScopePicker(const QList<AdhkarPdfScopeOption>& options, std::function<void(AdhkarReaderPdfScope)> onChoose,
                         QWidget* parent = nullptr);
    QWidget* rowFor(AdhkarReaderPdfScope scope) const;
};
