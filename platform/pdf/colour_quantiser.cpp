#include "platform/pdf/colour_quantiser.h"

#include <QList>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kBins = 32 * 32 * 32;

int binOf(QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); }

struct Bin {
    qint64 count = 0;
    qint64 r = 0, g = 0, b = 0;
};

// The 5-bit cells of the colours met: a page meets a few hundred of the
// 32768, so only those hold their sums (a full table of sums is a megabyte
// the kernel would hand out zeroed for every page).
class Histogram {
public:
    Bin& add(int cell) {
        int& slot = m_slots[size_t(cell)];
        if (slot < 0) {
            slot = int(m_bins.size());
            m_bins.emplace_back();
        }
        return m_bins[size_t(slot)];
    }
    bool has(int cell) const { return m_slots[size_t(cell)] >= 0; }
    const Bin& operator[](int cell) const { return m_bins[size_t(m_slots[size_t(cell)])]; }

private:
    std::vector<int> m_slots = std::vector<int>(kBins, -1);
    std::vector<Bin> m_bins;
};

struct Box {
    std::vector<int> bins;  // occupied histogram cells
    qint64 pixels = 0;
    int widestChannel = 0;
    int spread = 0;
};

void measure(Box& box, const Histogram& histogram) {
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

int channelMean(const Bin& bin, int ch) { return int((ch == 0 ? bin.r : ch == 1 ? bin.g : bin.b) / bin.count); }

// A run of pixels of one colour (its alpha byte set); a run ends at its
// row's end.
struct ColourRun {
    QRgb colour;
    int length;
};

// A row's runs written from `out` on (at most one a pixel), left to right;
// returns the end of what it wrote. Four pixels are compared with their
// right neighbours at once where the processor can: most of a page is long
// runs, and the pixel-by-pixel walk was the reduction's largest part.
ColourRun* rowRuns(const QRgb* line, int width, ColourRun* out) {
    int from = 0;
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 < width; x += 4) {
        const __m128i here = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x)), opaque);
        const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x + 1)), opaque);
        unsigned differs = ~unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(here, next)))) & 0xFu;
        while (differs) {
            const int last = x + std::countr_zero(differs);
            *out++ = {line[from] | 0xFF000000u, last + 1 - from};
            from = last + 1;
            differs &= differs - 1;
        }
    }
#endif
    for (; x + 1 < width; ++x)
        if ((line[x] | 0xFF000000u) != (line[x + 1] | 0xFF000000u)) {
            *out++ = {line[from] | 0xFF000000u, x + 1 - from};
            from = x + 1;
        }
    *out++ = {line[from] | 0xFF000000u, width - from};
    return out;
}

// A picture's runs, row after row, in memory handed out unwritten: a page
// has tens of thousands, and zeroing room for them first cost as much as
// finding them.
class Runs {
public:
    explicit Runs(size_t capacity)
        : m_runs(std::make_unique_for_overwrite<ColourRun[]>(capacity)), m_capacity(capacity) {}

    const ColourRun* begin() const { return m_runs.get(); }
    const ColourRun* end() const { return m_runs.get() + m_size; }

    // Room for `more` runs past the end; returns where they go.
    ColourRun* reserveMore(size_t more) {
        if (m_capacity - m_size < more) {
            const size_t capacity = std::max(m_capacity * 3 / 2, m_size + more);
            auto grown = std::make_unique_for_overwrite<ColourRun[]>(capacity);
            std::copy(begin(), end(), grown.get());
            m_runs = std::move(grown);
            m_capacity = capacity;
        }
        return m_runs.get() + m_size;
    }
    void setSize(size_t size) { m_size = size; }
    size_t size() const { return m_size; }
    ColourRun* data() { return m_runs.get(); }

private:
    std::unique_ptr<ColourRun[]> m_runs;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// An opaque RGB32 picture as its runs, row after row. Both the counting and
// the mapping go over these, not over the pixels: a page is mostly long runs
// of one colour, and a row like the one above it (the blank bands between
// the lines of text and around the cards) is compared at once and takes the
// same runs.
Runs runsOf(const QImage& source) {
    const int width = source.width();
    const int height = source.height();
    // A page of text holds about one run for every 30 pixels.
    Runs runs(size_t(width) * size_t(height) / 24 + size_t(width));
    size_t above = 0;
    for (int y = 0; y < height; ++y) {
        ColourRun* out = runs.reserveMore(size_t(width));
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const size_t start = runs.size();
        if (y > 0 && std::memcmp(line, source.constScanLine(y - 1), size_t(width) * sizeof(QRgb)) == 0) {
            out = std::copy(runs.data() + above, runs.data() + start, out);
        } else {
            out = rowRuns(line, width, out);
        }
        runs.setSize(size_t(out - runs.data()));
        above = start;
    }
    return runs;
}

// The palette of a picture's runs.
QList<QRgb> paletteOf(const Runs& runs, int colours) {
    // Counted run by run: one update per run instead of per pixel.
    Histogram histogram;
    for (const ColourRun& run : runs) {
        Bin& bin = histogram.add(binOf(run.colour));
        bin.count += run.length;
        bin.r += qint64(qRed(run.colour)) * run.length;
        bin.g += qint64(qGreen(run.colour)) * run.length;
        bin.b += qint64(qBlue(run.colour)) * run.length;
    }

    std::vector<Box> boxes(1);
    for (int cell = 0; cell < kBins; ++cell)
        if (histogram.has(cell)) boxes[0].bins.push_back(cell);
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
        std::sort(box.bins.begin(), box.bins.end(),
                  [&](int a, int b) { return channelMean(histogram[a], ch) < channelMean(histogram[b], ch); });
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

// Hands every run, row after row, to `take(y, x, index, length)` with the
// index of the palette colour nearest to its colour.
template <typename Take>
void mapRuns(const Runs& runs, int width, const QList<QRgb>& palette, Take&& take) {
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
    int x = 0;
    int y = 0;
    for (const ColourRun& run : runs) {
        Remembered& slot = cache[(quint32(run.colour) * 2654435761u) >> (32 - kCacheBits)];
        if (slot.index < 0 || slot.colour != run.colour) slot = {run.colour, nearest(run.colour)};
        take(y, x, uchar(slot.index), run.length);
        x += run.length;
        if (x == width) {
            x = 0;
            ++y;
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
    explicit RunLengthCode(qsizetype reserve) : m_out(std::max<qsizetype>(reserve, 1024), Qt::Uninitialized) {}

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
        room(1);
        m_at[m_size++] = 128;
        m_out.resize(m_size);
        return std::move(m_out);
    }

private:
    // The code is written into the array's own bytes, grown as it goes: an
    // append a run cost more than the run itself.
    void room(qsizetype bytes) {
        if (m_size + bytes > m_out.size()) {
            m_out.resize(std::max(m_out.size() * 2, m_size + bytes));
            m_at = reinterpret_cast<uchar*>(m_out.data());
        }
    }

    void flushRun() {
        if (m_count >= 2) {
            flushLiteral();
            room(2 * (m_count / 128 + 1));
            for (; m_count >= 2; m_count -= std::min<qsizetype>(m_count, 128)) {
                m_at[m_size++] = uchar(257 - std::min<qsizetype>(m_count, 128));
                m_at[m_size++] = m_value;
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
        room(m_literalCount + 1);
        m_at[m_size++] = uchar(m_literalCount - 1);
        std::memcpy(m_at + m_size, m_literal, size_t(m_literalCount));
        m_size += m_literalCount;
        m_literalCount = 0;
    }

    QByteArray m_out;
    uchar* m_at = reinterpret_cast<uchar*>(m_out.data());
    qsizetype m_size = 0;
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
    const Runs runs = runsOf(source);
    const QList<QRgb> palette = paletteOf(runs, colours);
    QImage out(source.width(), source.height(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    mapRuns(runs, source.width(), palette,
            [&out](int y, int x, uchar index, int length) { std::memset(out.scanLine(y) + x, index, size_t(length)); });
    return out;
}

RunLengthPalettePicture quantiseToRunLengths(const QImage& image, int colours) {
    colours = std::clamp(colours, 1, 256);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) return {};
    RunLengthPalettePicture out;
    out.size = source.size();
    const Runs runs = runsOf(source);
    out.palette = paletteOf(runs, colours);
    // A page of flat inks codes to a few per cent of its pixels.
    RunLengthCode code(qsizetype(source.width()) * source.height() / 16);
    mapRuns(runs, source.width(), out.palette, [&code](int, int, uchar index, int length) { code.add(index, length); });
    out.runs = code.finish();
    return out;
}
