#pragma once

#include "app/placeholder_page.h"

#include <qcoro/qcorotask.h>

#include <QVariant>

#include <memory>
#include <optional>

struct AdhkarReaderPdfExportContext;
class QLabel;

// The collections category page until its reader is built: its title, how
// many adhkar the category holds, and the reader's PDF export over them.
class AdhkarCategoryStandIn : public PlaceholderPage {
    Q_OBJECT

public:
    explicit AdhkarCategoryStandIn(const QVariant& arguments, QWidget* parent = nullptr);
    ~AdhkarCategoryStandIn() override;

    // The export context the page hands over, once its entries are loaded.
    const AdhkarReaderPdfExportContext* exportContext() const { return m_context.get(); }
    // Opens the export (the scope sheet, or the one scope at once).
    void sharePdf();

private:
    QCoro::Task<void> load();

    QString m_categoryId;
    QString m_title;
    QString m_entryKey;
    std::optional<QString> m_collectionId;
    std::optional<QString> m_collectionTitle;
    std::unique_ptr<AdhkarReaderPdfExportContext> m_context;
    QLabel* m_status = nullptr;
    QWidget* m_share = nullptr;
};
