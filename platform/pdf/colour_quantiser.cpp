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

}  // namespace

QImage quantiseToPalette(const QImage& image, int colours) {
    colours = std::clamp(colours, 1, 256);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();
    if (source.isNull()) return {};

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
    QImage out(width, height, QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* line = out.scanLine(y);
        int x = 0;
        while (x < width) {
            const QRgb c = in[x] | 0xFF000000u;
            int end = x + 1;
            while (end < width && (in[end] | 0xFF000000u) == c) ++end;
            Remembered& slot = cache[(quint32(c) * 2654435761u) >> (32 - kCacheBits)];
            if (slot.index < 0 || slot.colour != c) slot = {c, nearest(c)};
            std::memset(line + x, slot.index, size_t(end - x));
            x = end;
        }
    }
    return out;
}
