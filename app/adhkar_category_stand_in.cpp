/*
 * Turns a route's argument map into a page that shows how many adhkar a category holds and offers
 * them for PDF export. The constructor lays out a status label and a disabled share card, then
 * starts load() detached. load() fetches the entries and Quran passages, builds the export
 * context, stores it in m_context, and only then enables the card. sharePdf() hands that stored
 * context to the scope sheet.
 */
#include "app/adhkar_category_stand_in.h"

#include "app/stand_in_entry.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "features/adhkar_export/adhkar_reader_pdf_export.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Accepts only values that hold a QString: a number or a missing key gives nullopt, and so does
// text of blanks alone. Outer blanks are trimmed, so " cat_travel " becomes "cat_travel".
std::optional<QString> nonEmpty(const QVariant& value) {
    const QString text = value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

AdhkarCategoryStandIn::AdhkarCategoryStandIn(const QVariant& arguments, QWidget* parent)
    : PlaceholderPage(nonEmpty(arguments.toMap().value(QStringLiteral("title"))).value_or(QStringLiteral("الأذكار")),
                      parent) {
    setObjectName(QStringLiteral("adhkarCategoryStandIn"));
    const QVariantMap map = arguments.toMap();
    m_categoryId = nonEmpty(map.value(QStringLiteral("categoryId"))).value_or(QString());
    m_title = title();
    m_entryKey = nonEmpty(map.value(QStringLiteral("entryKey"))).value_or(QString());
    m_collectionId = nonEmpty(map.value(QStringLiteral("collectionId")));
    m_collectionTitle = nonEmpty(map.value(QStringLiteral("collectionTitleAr")));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("adhkarCategoryStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    QFont font(AppFonts::interface);
    font.setPixelSize(14);
    m_status->setFont(font);
    m_share = standInEntryCard(this, QStringLiteral("مشاركة PDF"), faSolid(0xF1C1), QStringLiteral("adhkarPdfEntry"),
                               [this] { sharePdf(); });
    m_share->setEnabled(false);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        column->addWidget(m_status, 0, Qt::AlignHCenter);
        column->addWidget(m_share, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    startDetached(load());
}

// Defaulted here because the header only forward-declares the export context, and unique_ptr needs
// the complete type to delete it.
AdhkarCategoryStandIn::~AdhkarCategoryStandIn() = default;

void AdhkarCategoryStandIn::sharePdf() {
    // The method is public, so it can be called while load() is still running or after it failed;
    // it then does nothing.
    if (!m_context) return;
    startDetached(showAdhkarReaderPdfScopeSheet(this, *m_context));
}

QCoro::Task<void> AdhkarCategoryStandIn::load() {
    // The page can be closed while a query is suspended. What the queries need is therefore copied
    // into locals first, and members are touched after a co_await only once self has been checked.
    QPointer<AdhkarCategoryStandIn> self(this);
    const QString categoryId = m_categoryId;
    const std::optional<QString> collectionId = m_collectionId;
    std::shared_ptr<AdhkarV2Repository> repository;
    if (Registry::instance().isRegistered<AdhkarV2Repository>())
        repository = Registry::instance().findShared<AdhkarV2Repository>();
    QList<AdhkarV2CategoryEntry> entries;
    std::optional<int> collectionCount;
    // A failure in either query ends the load with m_context still null and the share card still
    // disabled.
    try {
        if (repository && !categoryId.isEmpty()) entries = co_await repository->getEntriesForCategory(categoryId);
        if (repository && collectionId) collectionCount = co_await repository->countCollectionEntries(*collectionId);
    } catch (...) {
        qDebug().noquote() << "adhkar category failed to load: " + errorText(std::current_exception());
        if (self) self->m_status->setText(QStringLiteral("تعذر تحميل الأذكار"));
        co_return;
    }
    const auto passages = co_await AdhkarQuranPassages::load();
    if (!self) co_return;

    AdhkarReaderPdfExportContext context;
    context.title = m_title;
    context.categoryId = categoryId;
    context.collectionId = collectionId;
    context.collectionTitle = m_collectionTitle;
    context.entries = pdfEntriesFromV2(entries, passages.get());
    // If no entry has the key the route gave, currentIndex keeps the context's default.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].entryKey == m_entryKey) context.currentIndex = i;
    context.collectionEntryCount = collectionCount;
    if (collectionId) {
        // The full collection is read when the export calls this, not on page load. It captures
        // shared values instead of the page, but they live in the closure, which must outlive the
        // task it starts.
        context.loadFullCollection = [repository, collectionId,
                                      passages]() -> QCoro::Task<QList<AdhkarReaderPdfEntry>> {
            const QList<AdhkarV2CategoryEntry> all = co_await repository->getEntriesForCollection(*collectionId);
            co_return pdfEntriesFromV2(all, passages.get());
        };
    }
    m_context = std::make_unique<AdhkarReaderPdfExportContext>(std::move(context));
    m_status->setText(entries.isEmpty() ? QStringLiteral("لا توجد أذكار في هذا القسم")
                                        : formatNumerals(QString::number(entries.size())) + QStringLiteral(" ذكر"));
    m_share->setEnabled(true);
}
