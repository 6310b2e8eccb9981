/*
 * Turns the stored source details of a dhikr into a read-only sheet, and strips Arabic marks from
 * text. The strings first become heading and text pairs, blank ones dropped; those pairs are then
 * captured in a builder that creates the widgets when the adaptive sheet asks for them. An empty
 * list of pairs is the signal to show a notice instead. Mark stripping is a pure function that
 * takes no part in this path.
 */
#include "features/adhkar_collections/adhkar_v2_source_sheet.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

QString adhkarWithoutMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Checking single UTF-16 units is enough because the ranges below hold no surrogates, so a
    // surrogate pair passes through whole. For example U+0628 U+064E U+0651 comes out as U+0628
    // alone. Nothing is decomposed first, so a precomposed letter such as U+0622 stays as it is.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool mark =
            (u >= 0x0610 && u <= 0x061A) || (u >= 0x064B && u <= 0x065F) || u == 0x0670 || (u >= 0x06D6 && u <= 0x06ED);
        if (!mark) out += c;
    }
    return out;
}

QList<std::pair<QString, QString>> adhkarSourceBlocks(const QString& benefit, const QString& reference,
                                                      const QString& citation) {
    // The stored texts keep their digits; only what is shown takes the
    // user's (an ayah number in a reference, a hadith number).
    QList<std::pair<QString, QString>> blocks;
    const auto add = [&](const char* heading, const QString& text) {
        if (!text.trimmed().isEmpty())
            blocks.append(
                {QCoreApplication::translate("AdhkarV2SourceSheet", heading), formatNumerals(text.trimmed())});
    };
    // The macro only marks the literal for translation; the lookup happens inside the lambda,
    // whose context string must match the one given here.
    add(QT_TRANSLATE_NOOP("AdhkarV2SourceSheet", "رواه"), citation);
    add(QT_TRANSLATE_NOOP("AdhkarV2SourceSheet", "الموضع"), reference);
    add(QT_TRANSLATE_NOOP("AdhkarV2SourceSheet", "فضله"), benefit);
    return blocks;
}

namespace {

QLabel* line(const QString& text, int px, QFont::Weight weight, bool muted, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(adhkarReaderFont(px, weight));
    if (muted) {
        QPalette pal = label->palette();
        QColor c = AppTheme::of(parent).onSurface;
        c.setAlphaF(0.6f);
        pal.setColor(QPalette::WindowText, c);
        label->setPalette(pal);
    }
    return label;
}

// The root is returned without a parent, so the caller of the builder has to take it over; the
// labels and blocks hang from it.
QWidget* sourceSheetContent(const QList<std::pair<QString, QString>>& blocks) {
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("adhkarSourceSheet"));
    root->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(20, 8, 20, 24);
    column->setSpacing(14);
    QLabel* title = line(QCoreApplication::translate("AdhkarV2SourceSheet", "المصدر"), 18, QFont::Black, false, root);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    if (blocks.isEmpty()) {
        QLabel* none = line(QCoreApplication::translate("AdhkarV2SourceSheet", "لا مصدر مسجّل لهذا الذكر"), 15,
                            QFont::DemiBold, true, root);
        none->setObjectName(QStringLiteral("adhkarSourceNone"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    }
    for (const auto& [heading, text] : blocks) {
        auto* block = new QWidget(root);
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        QLabel* head = line(heading, 13, QFont::Bold, true, block);
        head->setObjectName(QStringLiteral("adhkarSourceHeading"));
        markAdhkarHeading(head);
        lines->addWidget(head);
        QLabel* body = line(text, 16, QFont::Normal, false, block);
        body->setObjectName(QStringLiteral("adhkarSourceText"));
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        lines->addWidget(body);
        column->addWidget(block);
    }
    // Spare height gathers under the last block, which keeps the text at the top of a tall sheet.
    column->addStretch(1);
    return root;
}

}  // namespace

// The strings come by value because a coroutine can outlive the caller's arguments once it
// suspends.
QCoro::Task<void> showAdhkarSourceSheet(QWidget* context, QString benefit, QString reference, QString citation) {
    AdaptiveSheetOptions options;
    options.minSize = 0.3;
    options.maxSize = 0.9;
    const auto blocks = adhkarSourceBlocks(benefit, reference, citation);
    // Copying the list into the builder keeps it independent of this function's locals, however
    // late it is called.
    options.builder = [blocks](QWidget*) -> QWidget* { return sourceSheetContent(blocks); };
    co_await showAdaptiveSheet(context, 0.5, std::move(options));
}
