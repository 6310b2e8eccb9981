#include "platform/pdf/colour_quantiser.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int kBins = 32 * 32 * 32;

int binOf(QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); }

struct Bin {
    qint64 count = 0;
    qint64 r = 0, g = 0, b = 0;
};

struct Box {
    std::vector<int> bins;  // occupied histogram cells
    qint64 pixels = 0;
    int widestChannel = 0;
    int spread = 0;
};

void measure(Box& box, const std::vector<Bin>& histogram) {
    std::array<int, 3> lo{255, 255, 255};
    std::array<int, 3> hi{0, 0, 0};
    box.pixels = 0;
    for (const int cell : box.bins) {
        const Bin& bin = histogram[cell];
        box.pixels += bin.count;
        const std::array<int, 3> mean{int(bin.r / bin.count), int(bin.g / bin.count), int(bin.b / bin.count)};
        for (int ch = 0; ch < 3; ++ch) {
            lo[ch] = std::min(lo[ch], mean[ch]);
            hi[ch] = std::max(hi[ch], mean[ch]);
        }
    }
    box.spread = -1;
    for (int ch = 0; ch < 3; ++ch) {
        if (hi[ch] - lo[ch] > box.spread) {
            box.spread = hi[ch] - lo[ch];
            box.widestChannel = ch;
        }
    }
}

int channelMean(const Bin& bin, int ch) {
    return int((ch == 0 ? bin.r : ch == 1 ? bin.g : bin.b) / bin.count);
}

// The palette of an opaque RGB32 picture.
QList<QRgb> paletteOf(const QImage& source, int colours) {
    const int width = source.width();
    const int height = source.height();

    // Counted run by run: a page is mostly long runs of one colour, and one
    // update per run instead of per pixel is most of the counting saved.
    std::vector<Bin> histogram(kBins);
    const auto count = [&histogram](QRgb c, qint64 run) {
        Bin& bin = histogram[binOf(c)];
        bin.count += run;
        bin.r += qRed(c) * run;
        bin.g += qGreen(c) * run;
        bin.b += qBlue(c) * run;
    };
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        int x = 0;
        while (x < width) {
            const QRgb c = line[x] & 0x00FFFFFFu;
            int end = x + 1;
            while (end < width && (line[end] & 0x00FFFFFFu) == c) ++end;
            count(c, end - x);
            x = end;
        }
    }

    std::vector<Box> boxes(1);
    for (int cell = 0; cell < kBins; ++cell)
        if (histogram[cell].count) boxes[0].bins.push_back(cell);
    measure(boxes[0], histogram);

    // Split the box with the most pixels among those that can still be
    // split, weighted by its spread so a large flat area does not take all
    // the colours from the small bright marks beside it.
    while (int(boxes.size()) < colours) {
        int chosen = -1;
        double best = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].bins.size() < 2) continue;
            const double score = double(boxes[i].spread + 1) * std::sqrt(double(boxes[i].pixels));
            if (score > best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen < 0) break;
        Box& box = boxes[chosen];
        const int ch = box.widestChannel;
        std::sort(box.bins.begin(), box.bins.end(), [&](int a, int b) {
            return channelMean(histogram[a], ch) < channelMean(histogram[b], ch);
        });
        // The median pixel, keeping at least one cell on each side.
        qint64 seen = 0;
        size_t cut = 1;
        for (size_t i = 0; i + 1 < box.bins.size(); ++i) {
            seen += histogram[box.bins[i]].count;
            cut = i + 1;
            if (seen * 2 >= box.pixels) break;
        }
        Box upper;
        upper.bins.assign(box.bins.begin() + qsizetype(cut), box.bins.end());
        box.bins.resize(cut);
        measure(box, histogram);
        measure(upper, histogram);
        boxes.push_back(std::move(upper));
    }

    QList<QRgb> palette;
    for (const Box& box : boxes) {
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (const int cell : box.bins) {
            r += histogram[cell].r;
            g += histogram[cell].g;
            b += histogram[cell].b;
            n += histogram[cell].count;
        }
        if (n) palette.push_back(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    if (palette.isEmpty()) palette.push_back(qRgb(0, 0, 0));
    return palette;
}

// Hands every run of one colour, row after row, to `take(y, x, index,
// length)` with the index of the palette colour nearest to it.
template <typename Take>
void mapRuns(const QImage& source, const QList<QRgb>& palette, Take&& take) {
    const int width = source.width();
    const int height = source.height();
    // Every pixel takes the palette colour nearest to it. Pages are mostly
    // long runs of one colour, so the last answer is kept for the next pixel.
    const auto nearest = [&](QRgb c) {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < palette.size(); ++i) {
            const int dr = qRed(c) - qRed(palette[i]);
            const int dg = qGreen(c) - qGreen(palette[i]);
            const int db = qBlue(c) - qBlue(palette[i]);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    };

    // A page holds a few hundred distinct colours (the flat inks and the
    // edges of the text), each met many times: a small table remembers the
    // answer for each, so the search runs about once per distinct colour.
    constexpr int kCacheBits = 12;
    struct Remembered {
        QRgb colour = 0;
        int index = -1;
    };
    std::vector<Remembered> cache(size_t(1) << kCacheBits);
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        int x = 0;
        while (x < width) {
            const QRgb c = in[x] | 0xFF000000u;
            int end = x + 1;
            while (end < width && (in[end] | 0xFF000000u) == c) ++end;
            Remembered& slot = cache[(quint32(c) * 2654435761u) >> (32 - kCacheBits)];
            if (slot.index < 0 || slot.colour != c) slot = {c, nearest(c)};
            take(y, x, uchar(slot.index), end - x);
            x = end;
        }
    }
}

// The run-length code of a PDF RunLengthDecode filter, fed runs of one
// index: a length byte n below 128 leads n + 1 literal bytes, 257 - n
// repeats the next byte n times (2..128), and 128 ends the data. Runs of
// the same index that follow each other (the end of a row and the start
// of the next) are one run.
class RunLengthCode {
public:
    explicit RunLengthCode(qsizetype reserve) { m_out.reserve(reserve); }

    void add(uchar index, qsizetype length) {
        if (m_count > 0 && index == m_value) {
            m_count += length;
            return;
        }
        flushRun();
        m_value = index;
        m_count = length;
    }

    QByteArray finish() {
        flushRun();
        flushLiteral();
        m_out.append(char(128));
        return std::move(m_out);
    }

private:
    void flushRun() {
        if (m_count >= 2) {
            flushLiteral();
            for (; m_count >= 2; m_count -= std::min<qsizetype>(m_count, 128)) {
                m_out.append(char(257 - std::min<qsizetype>(m_count, 128)));
                m_out.append(char(m_value));
            }
        }
        if (m_count == 1) {
            m_literal[m_literalCount++] = m_value;
            if (m_literalCount == 128) flushLiteral();
        }
        m_count = 0;
    }

    void flushLiteral() {
        if (m_literalCount == 0) return;
        m_out.append(char(m_literalCount - 1));
        m_out.append(reinterpret_cast<const char*>(m_literal), m_literalCount);
        m_literalCount = 0;
    }

    QByteArray m_out;
    uchar m_value = 0;
    qsizetype m_count = 0;
    uchar m_literal[128] = {};
    int m_literalCount = 0;
};

}  // namespace

QImage quantiseToPalette(const QImage& image, int colours) {
    colours = std::clamp(colours, 1, 256);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) return {};
    const QList<QRgb> palette = paletteOf(source, colours);
    QImage out(source.width(), source.height(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    mapRuns(source, palette, [&out](int y, int x, uchar index, int length) {
        std::memset(out.scanLine(y) + x, index, size_t(length));
    });
    return out;
}

RunLengthPalettePicture quantiseToRunLengths(const QImage& image, int colours) {
    colours = std::clamp(colours, 1, 256);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) return {};
    RunLengthPalettePicture out;
    out.size = source.size();
    out.palette = paletteOf(source, colours);
    // A page of flat inks codes to a few per cent of its pixels.
    RunLengthCode code(qsizetype(source.width()) * source.height() / 16);
    mapRuns(source, out.palette, [&code](int, int, uchar index, int length) { code.add(index, length); });
    out.runs = code.finish();
    return out;
}
