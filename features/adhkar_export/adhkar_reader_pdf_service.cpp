#include "features/adhkar_export/adhkar_reader_pdf_service.h"

#include "core/l10n/numerals.h"
#include "core/quran/quran_text_font.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "features/adhkar_export/adhkar_reader_pdf_arabic.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/pdf/colour_quantiser.h"
#include "platform/pdf/image_pdf_writer.h"

#include <qcoro/qcorofuture.h>

#include <QFontDatabase>
#include <QtConcurrent/QtConcurrentRun>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScopeGuard>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace adhkar_pdf_pages {

// A paragraph laid out once and kept to be drawn on every page.
struct KeptText {
    std::shared_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal contentWidth = 0;
};

}  // namespace adhkar_pdf_pages

using adhkar_pdf_pages::KeptText;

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
        for (const Run& run : runs) {
            QTextLayout::FormatRange range;
            range.start = int(text.size());
            range.length = int(run.text.size());
            range.format.setFont(fontOf(run.style));
            range.format.setForeground(run.style.colour);
            formats.push_back(range);
            text += run.text;
        }
        const qreal lineHeight = lineHeightOf(runs);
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

    // A paragraph laid out before, kept to be drawn.
    TextBlock(std::shared_ptr<QTextLayout> layout, qreal height, qreal contentWidth)
        : m_layout(std::move(layout)), m_height(height), m_contentWidth(contentWidth) {}
    explicit TextBlock(const KeptText& kept) : TextBlock(kept.layout, kept.height, kept.contentWidth) {}
    KeptText kept() const { return {m_layout, m_height, m_contentWidth}; }

    // Every line of a paragraph is as tall as its tallest run sets it.
    static qreal lineHeightOf(const QList<Run>& runs) {
        qreal lineHeight = 0;
        for (const Run& run : runs) lineHeight = std::max(lineHeight, run.style.size * run.style.lineHeight);
        return lineHeight;
    }

    // The runs' sizes as the layout sets them, in whole pixels: where the
    // lines break depends on these alone, not on the exact size asked for.
    static QList<int> pixelSizesOf(const QList<Run>& runs) {
        QList<int> sizes;
        sizes.reserve(runs.size());
        for (const Run& run : runs) sizes.push_back(fontPixelSize(run.style));
        return sizes;
    }

    static int fontPixelSize(const Style& style) { return std::max(1, qRound(style.size)); }

    static QFont fontOf(const Style& style) {
        QFont font(style.family);
        font.setPixelSize(fontPixelSize(style));
        font.setWeight(QFont::Weight(style.weight));
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    qreal height() const { return m_height; }
    int lineCount() const { return m_layout ? m_layout->lineCount() : 0; }
    qreal contentWidth() const { return m_contentWidth; }
    bool isEmpty() const { return !m_layout; }
    void draw(QPainter& painter, qreal x, qreal y) const {
        if (!m_layout) return;
        if (!drawnAsClusters(painter, QPointF(x, y))) m_layout->draw(&painter, QPointF(x, y));
        gatherLines(x, y);
    }

    // The lines as draw() would gather them, without drawing.
    void gatherLines(qreal x, qreal y) const {
        if (!t_lines || !m_layout) return;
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
    // Glyphs larger than this are not taken from the toolkit's glyph cache
    // but filled as outlines, a run of glyphs as one path.
    static constexpr int kLargestCachedGlyph = 64;

    // A paragraph set in glyphs too large for the glyph cache, in one colour,
    // is drawn one cluster of glyphs at a time: a cluster holds the glyphs
    // whose boxes (two pixels wider all round) meet, so no pixel is touched
    // by two clusters and each pixel comes out as when the whole run is one
    // path. The rasteriser's time grows much faster than the path, and the
    // lines of a large body are most of a page's drawing. Anything else is
    // left to the layout (false).
    bool drawnAsClusters(QPainter& painter, QPointF origin) const {
        const QList<QTextLayout::FormatRange> formats = m_layout->formats();
        if (formats.isEmpty()) return false;
        for (const QTextLayout::FormatRange& f : formats)
            if (f.format.font().pixelSize() <= kLargestCachedGlyph ||
                f.format.foreground() != formats.first().format.foreground())
                return false;
        painter.setPen(formats.first().format.foreground().color());
        for (int i = 0; i < m_layout->lineCount(); ++i)
            for (const QGlyphRun& run : m_layout->lineAt(i).glyphRuns()) drawClusters(painter, origin, run);
        return true;
    }

    static void drawClusters(QPainter& painter, QPointF origin, const QGlyphRun& run) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const qsizetype n = glyphs.size();
        if (n < 2) {
            painter.drawGlyphRun(origin, run);
            return;
        }
        const QRawFont font = run.rawFont();
        QList<QRectF> boxes(n);
        for (qsizetype g = 0; g < n; ++g)
            boxes[g] = font.boundingRect(glyphs[g]).translated(positions[g]).adjusted(-2, -2, 2, 2);
        // Clusters as a union-find over the glyphs whose boxes meet.
        std::vector<qsizetype> parent(static_cast<size_t>(n));
        for (qsizetype g = 0; g < n; ++g) parent[size_t(g)] = g;
        const auto root = [&](qsizetype g) {
            while (parent[size_t(g)] != g) g = parent[size_t(g)] = parent[size_t(parent[size_t(g)])];
            return g;
        };
        for (qsizetype a = 0; a < n; ++a)
            for (qsizetype b = a + 1; b < n; ++b)
                if (boxes[a].intersects(boxes[b])) parent[size_t(root(b))] = root(a);
        std::vector<bool> drawn(size_t(n), false);
        QList<quint32> clusterGlyphs;
        QList<QPointF> clusterPositions;
        for (qsizetype g = 0; g < n; ++g) {
            if (drawn[size_t(g)]) continue;
            const qsizetype cluster = root(g);
            clusterGlyphs.clear();
            clusterPositions.clear();
            for (qsizetype k = g; k < n; ++k)
                if (!drawn[size_t(k)] && root(k) == cluster) {
                    drawn[size_t(k)] = true;
                    clusterGlyphs.push_back(glyphs[k]);
                    clusterPositions.push_back(positions[k]);
                }
            QGlyphRun part(run);
            part.setGlyphIndexes(clusterGlyphs);
            part.setPositions(clusterPositions);
            painter.drawGlyphRun(origin, part);
        }
    }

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

}  // namespace

// Named, not anonymous: the pages' prepared texts and the export's
// coroutine frame hold these.
namespace adhkar_pdf_pages {

// A run of the body as it is set in a body of size 1 (a Quran run is set
// larger than the prose around it).
struct BodyPiece {
    QString text;
    QString family;
    qreal scale = 1;
    qreal lineHeight = 1.85;
};

// A page as it goes into the file: its picture reduced and compressed, and
// the lines of text over it.
struct CodedPage {
    QSize size;
    QList<QRgb> palette;
    QByteArray deflatedRuns;
    QList<PdfTextLine> lines;
};

}  // namespace adhkar_pdf_pages

using adhkar_pdf_pages::BodyPiece;
using adhkar_pdf_pages::CodedPage;

namespace {

QList<BodyPiece> runsParagraph(const QList<AdhkarTextRun>& runs) {
    QList<BodyPiece> out;
    for (int i = 0; i < runs.size(); ++i) {
        const AdhkarTextRun& run = runs[i];
        BodyPiece piece;
        if (run.isQuran) {
            piece.text = shapeQuranicForPdf(run.text);
            piece.family = adhkarPdfQuranFamily();
            piece.scale = 1.18;
        } else {
            piece.text = shapeArabicForPdf(run.text);
            piece.family = adhkarPdfProseFamily();
        }
        if (piece.text.isEmpty()) continue;
        if (i + 1 < runs.size())
            piece.text += run.text.endsWith(QLatin1Char('\n')) || run.text.endsWith(QChar(0x2029))
                              ? QStringLiteral("\n")
                              : QStringLiteral(" ");
        out.push_back(piece);
    }
    // Line breaks inside a paragraph are line separators to the layout.
    for (BodyPiece& piece : out) piece.text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return out;
}

QList<BodyPiece> bodyPieces(const AdhkarReaderPdfEntry& entry) {
    if (entry.runs) return runsParagraph(*entry.runs);
    if (entry.isQuran) return {BodyPiece{shapeQuranicForPdf(entry.text), adhkarPdfQuranFamily(), 1.18, 1.95}};
    if (hasQuranicSpan(entry.text)) return runsParagraph(splitQuranicSpans(entry.text));
    return {BodyPiece{shapeArabicForPdf(entry.text), adhkarPdfProseFamily(), 1, 1.85}};
}

}  // namespace

// An entry's texts as they are set on the page, shaped once when the
// document is laid out: the digits follow the user's setting there, on the
// caller's thread, and the pages are then drawn from these alone.
struct AdhkarPdfPages::Prepared {
    bool hasTitle = false;
    QString title;
    QList<BodyPiece> body;
    bool hasRepeat = false;
    QString repeat;
    bool hasMeta = false;
    QString meta;
    bool hasBenefit = false;
    QString benefit;
    qreal metaHeight = 0;
    qreal headerRow = 0;  // in a stack of cards
};

// The footer's two texts, laid out once for all the pages.
struct AdhkarPdfPages::Footer {
    KeptText name;
    KeptText date;
};

namespace {

using Prepared = AdhkarPdfPages::Prepared;

Prepared prepare(const AdhkarReaderPdfEntry& entry) {
    Prepared out;
    const QString title = trimmedTitle(entry);
    out.hasTitle = !title.isEmpty();
    if (out.hasTitle) out.title = shapeArabicForPdf(title);
    out.body = bodyPieces(entry);
    const QString repeat = repeatLabel(entry);
    out.hasRepeat = !repeat.isEmpty();
    if (out.hasRepeat) out.repeat = shapeArabicForPdf(repeat);
    const QString meta = metaLine(entry);
    out.hasMeta = !meta.isEmpty();
    if (out.hasMeta) out.meta = shapeArabicForPdf(meta);
    const QString benefit = benefitOf(entry);
    out.hasBenefit = !benefit.isEmpty();
    if (out.hasBenefit) out.benefit = shapeArabicForPdf(benefit);
    out.metaHeight = (out.hasRepeat ? 100 : 60) + (out.hasMeta ? 36 : 0) + (out.hasBenefit ? 36 : 0);
    return out;
}

TextBlock titleBlock(const Prepared& entry, qreal width, Qt::Alignment alignment) {
    if (!entry.hasTitle) return {};
    Style style;
    style.size = 38;
    style.weight = 700;
    return textBlock(entry.title, style, width, alignment);
}

QList<Run> bodyRuns(const Prepared& entry, qreal size) {
    QList<Run> runs;
    runs.reserve(entry.body.size());
    for (const BodyPiece& piece : entry.body) {
        Style style;
        style.family = piece.family;
        style.size = piece.scale * size;
        style.lineHeight = piece.lineHeight;
        runs.push_back(Run{piece.text, style});
    }
    return runs;
}

TextBlock bodyBlock(const Prepared& entry, qreal size, qreal width, Qt::Alignment alignment) {
    return TextBlock(bodyRuns(entry, size), width, alignment);
}

qreal headerRowHeight(const Prepared& entry, bool numbered) {
    if (!entry.hasTitle && !numbered) return 0;
    const qreal title =
        entry.hasTitle ? titleBlock(entry, numbered ? kTitleBesideBadge : kContentWidth, Qt::AlignRight).height() : 0;
    return (numbered ? std::max(title, 40.0) : title) + 26;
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

QString adhkarPdfCardNumberText(int number) { return formatNumber(number); }

AdhkarPdfPages::AdhkarPdfPages(AdhkarReaderPdfDocument document, QString dateText, QImage icon)
    : m_document(std::move(document)), m_date(std::move(dateText)), m_icon(std::move(icon)) {
    Style nameStyle;
    nameStyle.size = 24;
    nameStyle.weight = 600;
    Style dateStyle;
    dateStyle.size = 24;
    dateStyle.colour = kSecondary;
    const TextBlock name = textBlock(kAppName, nameStyle, 140, Qt::AlignRight);
    const TextBlock date = textBlock(m_date, dateStyle, 200, Qt::AlignLeft, Qt::LeftToRight);
    m_footer = std::make_unique<Footer>(Footer{name.kept(), date.kept()});

    const QList<AdhkarReaderPdfEntry>& entries = m_document.entries;
    const bool numbered = entries.size() >= 2;
    m_prepared.reserve(size_t(entries.size()));
    for (const AdhkarReaderPdfEntry& entry : entries) {
        m_prepared.push_back(prepare(entry));
        if (!m_document.singleEntry) m_prepared.back().headerRow = headerRowHeight(m_prepared.back(), numbered);
    }
    // A card's height at a body size. The search for a page's size asks
    // for many sizes that set the body in the same whole pixel sizes, whose
    // lines break alike: the body is laid out once for each of those and
    // only its line height follows the size.
    std::map<std::pair<int, QList<int>>, int> bodyLines;
    const auto stackedCardHeight = [&](int i, qreal bodySize) {
        const Prepared& entry = m_prepared[size_t(i)];
        const QList<Run> runs = bodyRuns(entry, bodySize);
        const auto [at, added] = bodyLines.try_emplace({i, TextBlock::pixelSizesOf(runs)}, 0);
        if (added) {
            at->second = TextBlock(runs, kContentWidth, Qt::AlignRight).lineCount();
        }
        const qreal body = at->second * TextBlock::lineHeightOf(runs);
        return std::max(220.0, entry.headerRow + 72 + body + entry.metaHeight + 52);
    };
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
            for (int i = first; i <= last; ++i) h += stackedCardHeight(i, size) + (i > first ? kGap : 0);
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
            heights.push_back(stackedCardHeight(i, size));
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

// The pixels that a card's opaque fill covers whole: the rows clear of its
// rounded corners, two pixels in from every edge so none is left to the
// antialiasing. What was under them before the card does not show.
QRect cardInside(const AdhkarPdfPages::Card& card) {
    const int top = int(std::ceil(card.y + 24)) + 2;
    const int bottom = int(std::floor(card.y + card.height - 24)) - 2;
    if (bottom <= top) return {};
    return QRect(QPoint(int(kCardLeft) + 2, top), QPoint(int(kCardRight) - 3, bottom - 1));
}

// Returns how far down the card's content reached.
qreal paintCard(QPainter& p, const AdhkarPdfPages::Card& card, const Prepared& entry, bool single) {
    const qreal y = card.y;
    const qreal height = card.height;
    const QRectF box(kCardLeft, y, kCardRight - kCardLeft, height);
    QPainterPath shape;
    shape.addRoundedRect(box, 24, 24);
    p.setPen(Qt::NoPen);
    // The shadow shows only around the card.
    p.save();
    p.setClipRegion(QRegion(0, 0, AdhkarPdfPages::kWidth, AdhkarPdfPages::kHeight) - QRegion(cardInside(card)));
    p.fillPath(shape.translated(0, 4), kShadow);
    p.restore();
    p.fillPath(shape, kCard);
    QPainterPath accent;
    accent.addRoundedRect(QRectF(999, y + 28, 5, std::max(0.0, height - 56)), 3, 3);
    p.fillPath(accent, AppColors::gold());
    p.setPen(QPen(kBorder, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const Qt::Alignment alignment = single ? Qt::AlignHCenter : Qt::AlignRight;
    const bool numbered = card.number.has_value();
    const qreal titleWidth = single ? kContentWidth : (numbered ? kTitleBesideBadge : kContentWidth);
    const TextBlock title = titleBlock(entry, titleWidth, alignment);
    const qreal titleReserve = single && !title.isEmpty() ? title.height() + 32 : 0;
    const qreal headerRow = single ? 0 : entry.headerRow;
    const qreal meta = entry.metaHeight;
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
            p.drawText(badge, Qt::AlignCenter, adhkarPdfCardNumberText(*card.number));
        }
        if (!title.isEmpty()) title.draw(p, kContentX, g + (row - titleHeight) / 2);
        g += row + 26;
    }

    body.draw(p, kContentX, g);
    g += body.height() + afterBody;

    p.setPen(QPen(kBorder, 1));
    p.drawLine(QPointF(kContentX, g), QPointF(980, g));
    g += 20;

    if (entry.hasRepeat) {
        Style style;
        style.size = 30;
        style.weight = 700;
        style.colour = AppColors::gold();
        const TextBlock block = textBlock(entry.repeat, style, kContentWidth, alignment);
        block.draw(p, kContentX, g);
        g += block.height() + 8;
    }
    if (entry.hasMeta) {
        Style style;
        style.size = 27;
        style.colour = kSecondary;
        const TextBlock block = textBlock(entry.meta, style, kContentWidth, alignment);
        block.draw(p, kContentX, g);
        g += block.height() + 8;
    }
    if (entry.hasBenefit) {
        Style style;
        style.size = 27;
        const TextBlock block = textBlock(entry.benefit, style, kContentWidth, alignment);
        block.draw(p, kContentX, g);
        g += block.height();
    }
    return g;
}

// Drawn when given a painter; the lines are gathered either way.
void paintFooter(QPainter* p, const TextBlock& name, const TextBlock& date, const QImage& icon) {
    if (p) {
        p->setPen(QPen(kBorder, 1));
        p->drawLine(QPointF(kCardLeft, kFooterRule), QPointF(kCardRight, kFooterRule));
    }
    const qreal nameWidth = std::min<qreal>(140, name.contentWidth());
    const bool withIcon = !icon.isNull();
    const qreal nameLeft = kCardRight - nameWidth - (withIcon ? 60 : 0);
    // The block is laid out right-aligned in 140; shift it so its text
    // starts at nameLeft.
    const qreal nameX = nameLeft - (140 - nameWidth);
    if (p)
        name.draw(*p, nameX, kFooterText);
    else
        name.gatherLines(nameX, kFooterText);
    if (withIcon && p) {
        const QRectF square(976, kFooterText + (name.height() - 48) / 2, 48, 48);
        QPainterPath clip;
        clip.addRoundedRect(square, 12, 12);
        p->save();
        p->setClipPath(clip);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal scale = std::max(square.width() / icon.width(), square.height() / icon.height());
        const QSizeF drawn(icon.width() * scale, icon.height() * scale);
        p->drawImage(QRectF(square.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), icon);
        p->restore();
    }
    if (p)
        date.draw(*p, kCardLeft, kFooterText);
    else
        date.gatherLines(kCardLeft, kFooterText);
}

}  // namespace

QImage AdhkarPdfPages::render(int page, QList<PdfTextLine>* lines) const {
    QImage canvas;
    render(page, canvas, lines);
    return canvas;
}

void AdhkarPdfPages::render(int page, QImage& canvas, QList<PdfTextLine>* lines) const {
    if (canvas.size() != QSize(kWidth, kHeight) || canvas.format() != QImage::Format_RGB32)
        canvas = QImage(kWidth, kHeight, QImage::Format_RGB32);
    const bool shared = m_sharedDrawn.removeAll(canvas.cacheKey()) > 0;
    const qsizetype before = lines ? lines->size() : 0;
    bool kept = renderOver(page, canvas, lines, shared);
    if (shared && !kept) {
        // Ink past the stack's area lands on the shared parts (and under the
        // footer, drawn after the cards): the page is drawn whole instead.
        if (lines) lines->resize(before);
        kept = renderOver(page, canvas, lines, false);
    }
    if (kept) {
        m_sharedDrawn.append(canvas.cacheKey());
        if (m_sharedDrawn.size() > 2) m_sharedDrawn.removeFirst();
    }
}

bool AdhkarPdfPages::renderOver(int page, QImage& canvas, QList<PdfTextLine>* lines, bool keepShared) const {
    TextBlock::t_lines = lines;
    const auto done = qScopeGuard([] { TextBlock::t_lines = nullptr; });
    // Where the cards, their shadows and their content stay on every page
    // laid out to fit; the margins, the band and the footer around it are
    // the same on every page.
    const QRect stackArea(48, 48, kWidth - 96, 1236 - 48);
    const QList<Card>& cards = m_pages.at(page);
    bool inside = std::all_of(cards.cbegin(), cards.cend(), [&](const Card& card) {
        return card.y - 2 >= stackArea.top() && card.y + card.height + 6 <= stackArea.bottom();
    });
    if (keepShared && !inside) return false;
    // The page's colour everywhere but inside the cards, which their fill
    // covers: filling a whole page was most of the time spent on flat ink.
    QRegion covered;
    for (const Card& card : cards) covered += cardInside(card);
    const QRgb ground = kPage.rgba();
    for (const QRect& r : (keepShared ? QRegion(stackArea) : QRegion(0, 0, kWidth, kHeight)) - covered)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            std::fill(line + r.left(), line + r.right() + 1, ground);
        }
    QPainter p(&canvas);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (!keepShared && m_document.singleEntry) p.fillRect(QRectF(0, 0, kWidth, 8), AppColors::gold());
    for (const Card& card : cards) {
        const qreal reached = paintCard(p, card, m_prepared.at(size_t(card.entryIndex)), m_document.singleEntry);
        // A line's ink reaches past its box by less than its size.
        inside = inside && reached + 40 <= stackArea.bottom();
    }
    if (keepShared && !inside) return false;
    const TextBlock name(m_footer->name);
    const TextBlock date(m_footer->date);
    paintFooter(keepShared ? nullptr : &p, name, date, m_icon);
    p.end();
    return inside;
}

namespace {

// A canvas for the pages in memory handed over whole: the two canvases are
// new for every export, and taking their 5.8 MB a page fault at a time cost
// about as long as drawing a page. Huge pages where the system gives them.
QImage pageCanvas() {
    constexpr int kStride = AdhkarPdfPages::kWidth * 4;
#ifdef Q_OS_LINUX
    constexpr size_t kBytes = size_t(kStride) * AdhkarPdfPages::kHeight;
    void* memory = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
        madvise(memory, kBytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        madvise(memory, kBytes, MADV_POPULATE_WRITE);  // an older kernel leaves it to the faults
#endif
        return QImage(
            static_cast<uchar*>(memory), AdhkarPdfPages::kWidth, AdhkarPdfPages::kHeight, kStride, QImage::Format_RGB32,
            [](void* at) { munmap(at, kBytes); }, memory);
    }
#endif
    return QImage(AdhkarPdfPages::kWidth, AdhkarPdfPages::kHeight, QImage::Format_RGB32);
}

// The page's picture reduced to its palette and compressed, on a worker.
CodedPage codePage(const QImage& raster, QList<PdfTextLine> lines) {
    RunLengthPalettePicture picture = quantiseToRunLengths(raster, kPaletteColours);
    if (picture.size.isEmpty()) throw StateError(QStringLiteral("the page would not encode"));
    CodedPage page;
    page.size = picture.size;
    page.deflatedRuns = deflateRunLengthSamples(picture.runs, picture.size, int(picture.palette.size()));
    page.palette = std::move(picture.palette);
    page.lines = std::move(lines);
    return page;
}

void addPage(ImagePdfWriter& writer, CodedPage page) {
    writer.addRunLengthPalettePage(kPagePoints, page.size, page.palette, page.deflatedRuns, std::move(page.lines));
}

}  // namespace

QCoro::Task<QByteArray> generateAdhkarReaderPdfBytes(AdhkarReaderPdfDocument document) {
    ensureExportFontsLoaded();
    const QString title = document.title;
    const AdhkarPdfPages pages(std::move(document), adhkarPdfDateText(), loadAppIcon());
    ImagePdfWriter writer(title, kAppName);
    // The UI thread draws (text drawn on another thread comes out a shade
    // different); each page is reduced and compressed on a pooled worker
    // while the next is drawn. Two canvases take turns, each drawn over again rather
    // than a new one a page: a fresh 5.8 MB canvas a page had the kernel
    // spend about as long handing out its memory as the reduction took.
    QImage canvases[2] = {pageCanvas(), pageCanvas()};
    std::optional<QFuture<CodedPage>> pending;
    for (int i = 0; i < pages.count(); ++i) {
        QImage& canvas = canvases[i % 2];
        QList<PdfTextLine> lines;
        pages.render(i, canvas, &lines);
        // The worker lets its reference go before it answers, so the canvas
        // is not copied when it is drawn over next.
        auto held = std::make_shared<QImage>(canvas);
        QFuture<CodedPage> coded = QtConcurrent::run([held, lines = std::move(lines)]() mutable {
            CodedPage page = codePage(*held, std::move(lines));
            *held = QImage();
            return page;
        });
        if (pending) addPage(writer, co_await *pending);
        pending = std::move(coded);
    }
    if (pending) addPage(writer, co_await *pending);
    co_return writer.toBytes();
}
