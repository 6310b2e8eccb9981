/*
 * Lays a text out in a QTextDocument at trial pixel sizes and bisects for the largest size whose
 * height fits the card. Measuring and drawing go through the same builder, so a measured height
 * holds for the drawn text as long as text, size and width are the same.
 */
#include "features/adhkar/adhkar_auto_fit.h"

#include "ui/theme/app_fonts.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr double kMinSize = 19;
constexpr double kMaxSize = 34;

double proseHeight(const QString& text, double size, double width) {
    return adhkarProseDocument(text, size, width, Qt::black)->size().height();
}

}  // namespace

std::unique_ptr<QTextDocument> adhkarProseDocument(const QString& text, double size, double width,
                                                   const QColor& color) {
    auto doc = std::make_unique<QTextDocument>();
    QFont f(AppFonts::book);
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(QFont::Medium);
    doc->setDefaultFont(f);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setDocumentMargin(0);
    doc->setPlainText(text);
    QTextCursor cursor(doc.get());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    block.setAlignment(Qt::AlignHCenter);
    block.setLayoutDirection(Qt::RightToLeft);
    cursor.mergeBlockFormat(block);
    QTextCharFormat chars;
    chars.setForeground(color);
    cursor.mergeCharFormat(chars);
    doc->setTextWidth(width);
    return doc;
}

AdhkarAutoFit adhkarAutoFit(const QString& text, double width, double height) {
    // In a card 400 px high the limit is 340: a text 350 px tall at 19 px scrolls although it
    // would just fit. Getting past this line means the smallest size fits, so low starts out
    // valid.
    if (proseHeight(text, kMinSize, width) > 0.85 * height) return {kMinSize, true};
    double low = kMinSize;
    double high = kMaxSize;
    for (int i = 0; i < 16; ++i) {
        const double mid = (low + high) / 2;
        // low stays a size that fits. The builder rounds to whole pixels, so a result just under
        // 34 draws at 34.
        if (proseHeight(text, mid, width) <= height)
            low = mid;
        else
            high = mid;
    }
    return {std::clamp(low, kMinSize, kMaxSize), false};
}
