#include "features/adhkar_export/adhkar_reader_pdf_service.h"

#include "core/content/named_worker.h"
#include "core/l10n/numerals.h"
#include "core/quran/quran_text_font.h"
#include "core/theme/app_fonts.h"
#include "features/adhkar_export/adhkar_reader_pdf_arabic.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/pdf/colour_quantiser.h"
#include "platform/pdf/image_pdf_writer.h"

#include <qcoro/qcorofuture.h>

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QTextLayout>

#include <algorithm>

namespace {

// Page geometry, in canvas pixels.
constexpr qreal kContentX = 108;
constexpr qreal kContentWidth = 872;
constexpr qreal kTitleBesideBadge = 816;
constexpr qreal kCardLeft = 56;
constexpr qreal kCardRight = 1024;
constexpr qreal kStackTop = 56;
constexpr qreal kStackBottom = 1216;
constexpr qreal kSingleBottom = 1208;
constexpr qreal kGap = 28;
constexpr qreal kFooterRule = 1240;
constexpr qreal kFooterText = 1268;
constexpr int kPaletteColours = 48;
const QSizeF kPagePoints(576, 720);

const QColor kPage(0xF7, 0xF5, 0xF0);
const QColor kGold(0xC5, 0xA0, 0x59);
const QColor kCard(0xFF, 0xFF, 0xFF);
const QColor kShadow(0, 0, 0, 0x14);
const QColor kBorder(0xE0, 0xDA, 0xD0);
const QColor kText(0x1A, 0x1A, 0x1A);
const QColor kSecondary(0x6B, 0x65, 0x60);
const QColor kBadge(0xF0, 0xEB, 0xE3);

const QString kAppName = QStringLiteral("Sabelune");

struct Style {
    QString family = adhkarPdfProseFamily();
    qreal size = 24;
    int weight = 400;
    qreal lineHeight = 1.2;
    QColor colour = kText;
};

struct Run {
    QString text;
    Style style;
};

// A paragraph laid out in a width, lines aligned inside it; its height is
// the line count times the tallest run's size times its line height.
class TextBlock {
public:
    TextBlock() = default;
    TextBlock(const QList<Run>& runs, qreal width, Qt::Alignment alignment,
              Qt::LayoutDirection direction = Qt::RightToLeft) {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        qreal lineHeight = 0;
        for (const Run& run : runs) {
            QTextLayout::FormatRange range;
            range.start = int(text.size());
            range.length = int(run.text.size());
            range.format.setFont(fontOf(run.style));
            range.format.setForeground(run.style.colour);
            formats.push_back(range);
            text += run.text;
            lineHeight = std::max(lineHeight, run.style.size * run.style.lineHeight);
        }
        if (text.isEmpty()) return;
        m_layout = std::make_shared<QTextLayout>(text, runs.isEmpty() ? QFont() : fontOf(runs.first().style));
        m_layout->setFormats(formats);
        QTextOption option(alignment | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        int lines = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - line.height()) / 2));
            m_contentWidth = std::max(m_contentWidth, line.naturalTextWidth());
            ++lines;
        }
        m_layout->endLayout();
        m_height = lines * lineHeight;
    }

    static QFont fontOf(const Style& style) {
        QFont font(style.family);
        font.setPixelSize(std::max(1, qRound(style.size)));
        font.setWeight(QFont::Weight(style.weight));
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    qreal height() const { return m_height; }
    qreal contentWidth() const { return m_contentWidth; }
    bool isEmpty() const { return !m_layout; }
    void draw(QPainter& painter, qreal x, qreal y) const {
        if (!m_layout) return;
        m_layout->draw(&painter, QPointF(x, y));
        if (!t_lines) return;
        for (int i = 0; i < m_layout->lineCount(); ++i) {
            const QTextLine line = m_layout->lineAt(i);
            const QString text = m_layout->text().mid(line.textStart(), line.textLength()).trimmed();
            if (!text.isEmpty()) t_lines->append({line.naturalTextRect().translated(x, y), text});
        }
    }

    // Where a page being rendered gathers the lines it draws, for the text
    // over its picture; none while only measuring.
    static thread_local QList<PdfTextLine>* t_lines;

private:
    std::shared_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
    qreal m_contentWidth = 0;
};

thread_local QList<PdfTextLine>* TextBlock::t_lines = nullptr;

TextBlock textBlock(const QString& text, Style style, qreal width, Qt::Alignment alignment,
                    Qt::LayoutDirection direction = Qt::RightToLeft) {
    return TextBlock({Run{text, std::move(style)}}, width, alignment, direction);
}

QString trimmedTitle(const AdhkarReaderPdfEntry& entry) { return entry.title.value_or(QString()).trimmed(); }

QString metaLine(const AdhkarReaderPdfEntry& entry) {
    const QString title = trimmedTitle(entry);
    QStringList parts;
    const QString citation = entry.citation.trimmed();
    const QString reference = formatNumerals(toWesternNumerals(entry.reference)).trimmed();
    if (!citation.isEmpty() && citation != title) parts << citation;
    if (!reference.isEmpty() && reference != title) parts << reference;
    return parts.join(QStringLiteral(" / "));
}

QString benefitOf(const AdhkarReaderPdfEntry& entry) {
    const QString benefit = entry.benefit.trimmed();
    return benefit == trimmedTitle(entry) ? QString() : benefit;
}

QString repeatLabel(const AdhkarReaderPdfEntry& entry) { return pdfRepeatLabel(std::max(1, entry.repeatCount)); }

qreal metaHeight(const AdhkarReaderPdfEntry& entry) {
    qreal h = repeatLabel(entry).isEmpty() ? 60 : 100;
    if (!metaLine(entry).isEmpty()) h += 36;
    if (!benefitOf(entry).isEmpty()) h += 36;
    return h;
}

TextBlock titleBlock(const AdhkarReaderPdfEntry& entry, qreal width, Qt::Alignment alignment) {
    const QString title = trimmedTitle(entry);
    if (title.isEmpty()) return {};
    Style style;
    style.size = 38;
    style.weight = 700;
    return textBlock(shapeArabicForPdf(title), style, width, alignment);
}

QList<Run> runsParagraph(const QList<AdhkarTextRun>& runs, qreal size) {
    QList<Run> out;
    for (int i = 0; i < runs.size(); ++i) {
        const AdhkarTextRun& run = runs[i];
        Style style;
        style.lineHeight = 1.85;
        QString text;
        if (run.isQuran) {
            text = shapeQuranicForPdf(run.text);
            style.family = adhkarPdfQuranFamily();
            style.size = 1.18 * size;
        } else {
            text = shapeArabicForPdf(run.text);
            style.size = size;
        }
        if (text.isEmpty()) continue;
        if (i + 1 < runs.size())
            text += run.text.endsWith(QLatin1Char('\n')) || run.text.endsWith(QChar(0x2029)) ? QStringLiteral("\n")
                                                                                             : QStringLiteral(" ");
        out.push_back(Run{text, style});
    }
    // Line breaks inside a paragraph are line separators to the layout.
    for (Run& run : out) run.text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return out;
}

TextBlock bodyBlock(const AdhkarReaderPdfEntry& entry, qreal size, qreal width, Qt::Alignment alignment) {
    if (entry.runs) return TextBlock(runsParagraph(*entry.runs, size), width, alignment);
    if (entry.isQuran) {
        Style style;
        style.family = adhkarPdfQuranFamily();
        style.size = 1.18 * size;
        style.lineHeight = 1.95;
        return textBlock(shapeQuranicForPdf(entry.text), style, width, alignment);
    }
    if (hasQuranicSpan(entry.text)) return TextBlock(runsParagraph(splitQuranicSpans(entry.text), size), width, alignment);
    Style style;
    style.size = size;
    style.lineHeight = 1.85;
    return textBlock(shapeArabicForPdf(entry.text), style, width, alignment);
}

qreal headerRowHeight(const AdhkarReaderPdfEntry& entry, bool numbered) {
    const bool hasTitle = !trimmedTitle(entry).isEmpty();
    if (!hasTitle && !numbered) return 0;
    const qreal title =
        hasTitle ? titleBlock(entry, numbered ? kTitleBesideBadge : kContentWidth, Qt::AlignRight).height() : 0;
    return (numbered ? std::max(title, 40.0) : title) + 26;
}

qreal stackedCardHeight(const AdhkarReaderPdfEntry& entry, bool numbered, qreal bodySize) {
    const qreal body = bodyBlock(entry, bodySize, kContentWidth, Qt::AlignRight).height();
    return std::max(220.0, headerRowHeight(entry, numbered) + 72 + body + metaHeight(entry) + 52);
}

QImage loadAppIcon() {
    const QString path = AssetBundle::root().filePath(QStringLiteral("assets/images/splash_app_icon.png"));
    QImage icon(path);
    return icon;  // null when missing or unreadable: the footer then shows the name alone
}

}  // namespace

QString adhkarPdfProseFamily() { return QStringLiteral("ThmanyahPdf"); }
QString adhkarPdfQuranFamily() { return QStringLiteral("QuranPdf"); }

void ensureExportFontsLoaded() {
    static bool done = false;
    if (done) return;
    // The prose family is the interface's face; the Quran family is the
    // shipped Quran text face, which is loaded here if start-up has not.
    if (!QuranTextFont::isLoaded()) {
        const QString path = AssetBundle::root().filePath(QStringLiteral("assets/fonts/qaloon.10.ttf"));
        if (QFontDatabase::addApplicationFont(path) < 0 || !QuranTextFont::isLoaded())
            throw StateError(QStringLiteral("the export fonts would not load"));
    }
    QStringList prose = AppFonts::substitutesOf(AppFonts::interface);
    prose.prepend(AppFonts::interface);
    QFont::removeSubstitutions(adhkarPdfProseFamily());
    QFont::insertSubstitutions(adhkarPdfProseFamily(), prose);
    QFont::removeSubstitutions(adhkarPdfQuranFamily());
    QFont::insertSubstitutions(adhkarPdfQuranFamily(), {QuranTextFont::family});
    done = true;
}

// The digits follow the user's choice, like every other number on screen.
QString adhkarPdfDateText() { return formatNumerals(Clock::get().today().toString(QStringLiteral("yyyy/MM/dd"))); }

AdhkarPdfPages::AdhkarPdfPages(AdhkarReaderPdfDocument document, QString dateText, QImage icon)
    : m_document(std::move(document)), m_date(std::move(dateText)), m_icon(std::move(icon)) {
    const QList<AdhkarReaderPdfEntry>& entries = m_document.entries;
    const bool numbered = entries.size() >= 2;
    int next = 0;
    while (next < entries.size()) {
        qreal cursor = kStackTop;
        QList<Card> page;
        if (m_document.singleEntry) {
            page.push_back(Card{next, cursor, kSingleBottom - cursor, 84, std::nullopt});
            ++next;
            m_pages.push_back(page);
            continue;
        }
        const qreal budget = kStackBottom - cursor;
        const auto stackHeight = [&](int first, int last, qreal size) {
            qreal h = 0;
            for (int i = first; i <= last; ++i) h += stackedCardHeight(entries[i], numbered, size) + (i > first ? kGap : 0);
            return h;
        };
        int last = next;
        while (last + 1 < entries.size() && stackHeight(next, last + 1, 52) <= budget) ++last;
        const auto fits = [&](qreal size) { return stackHeight(next, last, size) <= budget; };
        qreal size = 84;
        if (!fits(84)) {
            qreal lo = 22;
            qreal hi = 84;
            for (int step = 0; step < 12; ++step) {
                const qreal mid = (lo + hi) / 2;
                (fits(mid) ? lo : hi) = mid;
            }
            size = lo;
        }
        QList<qreal> heights;
        qreal used = 0;
        for (int i = next; i <= last; ++i) {
            heights.push_back(stackedCardHeight(entries[i], numbered, size));
            used += heights.last() + (i > next ? kGap : 0);
        }
        const qreal share = budget - used > 0 ? (budget - used) / heights.size() : 0;
        for (int i = next; i <= last; ++i) {
            const qreal h = heights[i - next] + share;
            page.push_back(Card{i, cursor, h, size, numbered ? std::optional<int>(i + 1) : std::nullopt});
            cursor += h + kGap;
        }
        next = last + 1;
        m_pages.push_back(page);
    }
    // A document without entries still has its page (background and footer).
    if (m_pages.isEmpty()) m_pages.push_back({});
}

AdhkarPdfPages::~AdhkarPdfPages() = default;

namespace {

void paintCard(QPainter& p, const AdhkarPdfPages::Card& card, const AdhkarReaderPdfEntry& entry, bool single) {
    const qreal y = card.y;
    const qreal height = card.height;
    const QRectF box(kCardLeft, y, kCardRight - kCardLeft, height);
    QPainterPath shape;
    shape.addRoundedRect(box, 24, 24);
    p.setPen(Qt::NoPen);
    p.fillPath(shape.translated(0, 4), kShadow);
    p.fillPath(shape, kCard);
    QPainterPath accent;
    accent.addRoundedRect(QRectF(999, y + 28, 5, std::max(0.0, height - 56)), 3, 3);
    p.fillPath(accent, kGold);
    p.setPen(QPen(kBorder, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const Qt::Alignment alignment = single ? Qt::AlignHCenter : Qt::AlignRight;
    const bool numbered = card.number.has_value();
    const qreal titleWidth = single ? kContentWidth : (numbered ? kTitleBesideBadge : kContentWidth);
    const TextBlock title = titleBlock(entry, titleWidth, alignment);
    const qreal titleReserve = single && !title.isEmpty() ? title.height() + 32 : 0;
    const qreal headerRow = single ? 0 : headerRowHeight(entry, numbered);
    const qreal meta = metaHeight(entry);
    const qreal bottom = meta + (single ? 56 : 48);

    TextBlock body;
    if (single) {
        const qreal room = 0.82 * height - titleReserve - bottom;
        int size = 84;
        for (; size >= 22; size -= 2) {
            body = bodyBlock(entry, size, kContentWidth, alignment);
            if (body.height() <= room) break;
        }
        if (size < 22) body = bodyBlock(entry, 22, kContentWidth, alignment);
    } else {
        body = bodyBlock(entry, card.bodySize, kContentWidth, alignment);
    }
    const qreal afterBody = single ? 40 : 28;
    const qreal content = titleReserve + headerRow + body.height() + afterBody + bottom;
    qreal g = content > 0 ? y + (height - content) / 2 : y + 48;
    g = std::max(g, y + 40);

    if (single) {
        if (!title.isEmpty()) {
            title.draw(p, kContentX, g);
            g += title.height() + 32;
        }
    } else if (numbered || !title.isEmpty()) {
        const qreal titleHeight = title.isEmpty() ? 0 : title.height();
        const qreal row = numbered ? std::max(titleHeight, 40.0) : titleHeight;
        if (numbered) {
            const QRectF badge(940, g + (row - 40) / 2, 40, 40);
            p.setPen(Qt::NoPen);
            p.setBrush(kBadge);
            p.drawEllipse(badge);
            Style style;
            style.size = 21;
            style.weight = 700;
            p.setFont(TextBlock::fontOf(style));
            p.setPen(kText);
            p.drawText(badge, Qt::AlignCenter, QString::number(*card.number));
        }
        if (!title.isEmpty()) title.draw(p, kContentX, g + (row - titleHeight) / 2);
        g += row + 26;
    }

    body.draw(p, kContentX, g);
    g += body.height() + afterBody;

    p.setPen(QPen(kBorder, 1));
    p.drawLine(QPointF(kContentX, g), QPointF(980, g));
    g += 20;

    const QString repeat = repeatLabel(entry);
    if (!repeat.isEmpty()) {
        Style style;
        style.size = 30;
        style.weight = 700;
        style.colour = kGold;
        const TextBlock block = textBlock(shapeArabicForPdf(repeat), style, kContentWidth, alignment);
        block.draw(p, kContentX, g);
        g += block.height() + 8;
    }
    const QString line = metaLine(entry);
    if (!line.isEmpty()) {
        Style style;
        style.size = 27;
        style.colour = kSecondary;
        const TextBlock block = textBlock(shapeArabicForPdf(line), style, kContentWidth, alignment);
        block.draw(p, kContentX, g);
        g += block.height() + 8;
    }
    const QString benefit = benefitOf(entry);
    if (!benefit.isEmpty()) {
        Style style;
        style.size = 27;
        textBlock(shapeArabicForPdf(benefit), style, kContentWidth, alignment).draw(p, kContentX, g);
    }
}

void paintFooter(QPainter& p, const QString& date, const QImage& icon) {
    p.setPen(QPen(kBorder, 1));
    p.drawLine(QPointF(kCardLeft, kFooterRule), QPointF(kCardRight, kFooterRule));

    Style nameStyle;
    nameStyle.size = 24;
    nameStyle.weight = 600;
    const TextBlock name = textBlock(kAppName, nameStyle, 140, Qt::AlignRight);
    const qreal nameWidth = std::min<qreal>(140, name.contentWidth());
    const bool withIcon = !icon.isNull();
    const qreal nameLeft = kCardRight - nameWidth - (withIcon ? 60 : 0);
    // The block is laid out right-aligned in 140; shift it so its text
    // starts at nameLeft.
    name.draw(p, nameLeft - (140 - nameWidth), kFooterText);
    if (withIcon) {
        const QRectF square(976, kFooterText + (name.height() - 48) / 2, 48, 48);
        QPainterPath clip;
        clip.addRoundedRect(square, 12, 12);
        p.save();
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal scale = std::max(square.width() / icon.width(), square.height() / icon.height());
        const QSizeF drawn(icon.width() * scale, icon.height() * scale);
        p.drawImage(QRectF(square.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), icon);
        p.restore();
    }

    Style dateStyle;
    dateStyle.size = 24;
    dateStyle.colour = kSecondary;
    textBlock(date, dateStyle, 200, Qt::AlignLeft, Qt::LeftToRight).draw(p, kCardLeft, kFooterText);
}

}  // namespace

QImage AdhkarPdfPages::render(int page, QList<PdfTextLine>* lines) const {
    TextBlock::t_lines = lines;
    const auto done = qScopeGuard([] { TextBlock::t_lines = nullptr; });
    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    canvas.fill(kPage);
    QPainter p(&canvas);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (m_document.singleEntry) p.fillRect(QRectF(0, 0, kWidth, 8), kGold);
    for (const Card& card : m_pages.at(page))
        paintCard(p, card, m_document.entries.at(card.entryIndex), m_document.singleEntry);
    paintFooter(p, m_date, m_icon);
    p.end();
    return canvas;
}

QCoro::Task<QByteArray> generateAdhkarReaderPdfBytes(AdhkarReaderPdfDocument document) {
    ensureExportFontsLoaded();
    const QString title = document.title;
    const AdhkarPdfPages pages(std::move(document), adhkarPdfDateText(), loadAppIcon());
    ImagePdfWriter writer(title, kAppName);
    for (int i = 0; i < pages.count(); ++i) {
        QList<PdfTextLine> lines;
        QImage raster = pages.render(i, &lines);
        if (raster.isNull() || raster.sizeInBytes() == 0) throw StateError(QStringLiteral("the page would not encode"));
        // The UI thread only draws; the reduction runs on a worker of its
        // own while the next page waits for it, so one raster is held at a time.
        struct Coded {
            RunLengthPalettePicture picture;
            QByteArray deflated;
        };
        QFuture<Coded> reduced = runOnNamedWorker(QStringLiteral("adhkar-pdf-page"), [raster = std::move(raster)] {
            Coded coded{quantiseToRunLengths(raster, kPaletteColours), {}};
            coded.deflated = deflateRunLengthSamples(coded.picture.runs, coded.picture.size,
                                                     int(coded.picture.palette.size()));
            return coded;
        });
        const Coded coded = co_await reduced;
        writer.addRunLengthPalettePage(kPagePoints, coded.picture.size, coded.picture.palette, coded.deflated,
                                       std::move(lines));
    }
    co_return writer.toBytes();
}
