/*
 * Picks the recited word from the playback position and supplies the motion and painting of the
 * mark around it. Each change of the playback state runs onState, which reports the ayah and then
 * either looks the word up in the timings it holds or starts a detached load that runs onState
 * again once timings arrive. WordFrameGlide works on its own: retarget sets where the mark should
 * go, and tick moves it one frame at a time until it returns false. The glow is painted from a
 * blurred image and a strength fitted to the palette, both cached in statics shared by all
 * callers.
 */
#include "features/quran/reflow/reflow_word_frame.h"

#include "core/services/registry.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_audio/quran_audio_service.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSet>

#include <algorithm>
#include <cmath>

// A word is judged against its neighbours in time order. With starts in the order 1:1, 2:5, 1:2,
// 1:3, the places are 10001, 20005, 10002, 10003; 2:5 lies after its successor while 1:1 lies
// before it, so 2:5 is dropped.
std::vector<WordTiming> recitedWordsInOrder(std::vector<WordTiming> words) {
    // Stable, so words with the same start keep the order they were given in.
    std::stable_sort(words.begin(), words.end(),
                     [](const WordTiming& a, const WordTiming& b) { return a.start < b.start; });
    // Only a word with a neighbour on both sides can be dropped. The return also keeps front() off
    // an empty list and a single word from being added twice.
    if (words.size() < 3) return words;
    // One number that sorts by ayah, then by position, as long as positions stay below 10000.
    auto place = [&](size_t i) { return qint64(words[i].ayah) * 10000 + words[i].position; };
    std::vector<WordTiming> out;
    out.reserve(words.size());
    out.push_back(words.front());
    // A backward step that is a real repeat stays: when the word before is also at or past the
    // next one's place, nothing is dropped.
    for (size_t i = 1; i + 1 < words.size(); ++i)
        if (place(i) <= place(i + 1) || place(i - 1) >= place(i + 1)) out.push_back(words[i]);
    out.push_back(words.back());
    return out;
}

// ----- the recited word

struct RecitedWordListener::State {
    // Not owned; the service has to outlive the listener.
    QuranAudioService* service = nullptr;
    OnWord onWord;
    OnAyah onAyah;
    OnByAyahOnly onByAyahOnly;
    // Reciter and surah the timings belong to, as "reciter:surah"; empty until a word is first
    // looked for.
    std::optional<QString> key;
    std::vector<WordTiming> timings;
    // Allows one load at a time, even when the key changes meanwhile.
    bool loading = false;
    MushafWordAssetRef table;
    bool disposed = false;
    // Leads back into the listener, so the destructor empties it; a load still running holds this
    // State but must not reach the listener.
    std::function<void()> again;
};

namespace {
// The recitations already said to follow by ayah in this run: the timings
// are asked again as the position moves, the user is told once.
QSet<QString>& toldByAyahOnly() {
    static QSet<QString> told;
    return told;
}
}  // namespace

void RecitedWordListener::forgetToldRecitations() { toldByAyahOnly().clear(); }

RecitedWordListener::RecitedWordListener(QuranAudioService& service, OnWord onWord, OnAyah onAyah,
                                         OnByAyahOnly onByAyahOnly)
    : m_state(std::make_shared<State>()) {
    m_state->service = &service;
    m_state->onWord = std::move(onWord);
    m_state->onAyah = std::move(onAyah);
    m_state->onByAyahOnly = std::move(onByAyahOnly);
    m_state->again = [this] { onState(); };
    m_subscription = service.state().subscribe([this](const QuranAudioPlaybackState&) { onState(); });
    // Reports the present state at once, so onWord and onAyah already run inside the constructor.
    onState();
}

RecitedWordListener::~RecitedWordListener() {
    m_state->disposed = true;
    m_state->again = {};
}

namespace {
// A live setting wins. Without one the stored preference is read anew on each call, and the
// highlight counts as on when no reader settings are registered or no value can be read.
bool highlightOn(const char* key, Observable<bool>* setting) {
    if (setting) return setting->value();
    if (!Registry::instance().isRegistered<ReaderSettings>()) return true;
    return prefs::readBool(Preferences::instance(), QString::fromLatin1(key)).value_or(true);
}
}  // namespace

void RecitedWordListener::onState() {
    State& s = *m_state;
    const QuranAudioPlaybackState& state = s.service->currentState();
    const std::optional<int> surah = state.surahNumber;
    // Decides about the word only. The ayah below has a looser test: any status but idle and error
    // keeps it.
    const bool active =
        surah && (state.status == QuranPlaybackStatus::playing || state.status == QuranPlaybackStatus::paused ||
                  state.status == QuranPlaybackStatus::buffering);
    auto* settings = Registry::instance().tryFind<ReaderSettings>();
    const bool ayahOn =
        highlightOn("reader_audio_ayah_highlight", settings ? &settings->readerAudioAyahHighlight : nullptr);
    const bool wordOn = highlightOn("reader_audio_word_highlight", nullptr);

    std::optional<RecitedAyah> ayah;
    if (surah && state.ayahNumber && state.status != QuranPlaybackStatus::idle &&
        state.status != QuranPlaybackStatus::error && ayahOn)
        ayah = RecitedAyah{*surah, *state.ayahNumber, state.status == QuranPlaybackStatus::playing};
    s.onAyah(ayah);

    // The ayah has already been reported by now, so these cases drop the word and leave the ayah
    // showing.
    if (!active || state.playingOutdatedCopy || !wordOn) {
        s.onWord(std::nullopt);
        return;
    }
    const QString key = state.reciterId + QLatin1Char(':') + QString::number(*surah);
    // Timings of another reciter or surah must go before the lookup, or their words would be
    // reported under the new surah's number.
    if (s.key != key) {
        s.key = key;
        s.timings.clear();
    }
    if (!s.timings.empty()) {
        // The lead shows a word a little early: one that starts at 1000 ms is picked from position
        // 940. upper_bound finds the first word starting after t, so the one before it is the last
        // to have started.
        const qint64 t = state.position.count() + kLeadMs;
        auto after = std::upper_bound(s.timings.begin(), s.timings.end(), t,
                                      [](qint64 v, const WordTiming& w) { return v < w.startMs(); });
        if (after == s.timings.begin()) {
            s.onWord(std::nullopt);
            return;
        }
        const WordTiming& w = *std::prev(after);
        // A word is held through the pause after it. The lead counts here too: a word ending at
        // 5000 ms stays up to position 8940 and is gone at 8941, unless the next one starts
        // earlier.
        if (t - w.endMs() > kHoldMs) {
            s.onWord(std::nullopt);
            return;
        }
        // The timings count the ayah's words as they are spoken; the print
        // may number them differently.
        const int number = s.table ? s.table->spokenIndexForTiming(*surah, w.ayah, w.position) : w.position;
        // Without the table the timing's own position is passed on unchanged.
        s.onWord(MushafWordKey{*surah, w.ayah, number});
        return;
    }
    s.onWord(std::nullopt);
    if (!s.loading && Registry::instance().isRegistered<ServerWordTimingRepository>()) {
        // Set before the call because a QCoro task runs at once up to its first suspension; a load
        // that finished without suspending would otherwise have its reset overwritten and block
        // later loads.
        s.loading = true;
        startDetached(loadTimings(m_state, state.reciterId, *surah, key));
    }
}

// Static and given the State by shared pointer, so it can finish after the listener is gone. The
// strings come by value since the playback state may change while it waits.
QCoro::Task<void> RecitedWordListener::loadTimings(std::shared_ptr<State> state, QString reciter, int surah,
                                                   QString key) {
    try {
        auto& timings = Registry::instance().find<ServerWordTimingRepository>();
        const std::optional<SurahWordAlignment> alignment = co_await timings.getAlignment(reciter, surah);
        // The table is loaded once per listener and before the timings are stored, so the first
        // word reported can already use it. If this load throws, the timings are not stored
        // either.
        if (!state->table && Registry::instance().isRegistered<MushafWordRepository>()) {
            MushafWordAssetRef table = co_await Registry::instance().find<MushafWordRepository>().load();
            state->table = table;
        }
        // The reciter or surah may have changed during the waits; a late answer for the old key is
        // discarded.
        if (state->key == key && alignment)
            state->timings =
                recitedWordsInOrder(std::vector<WordTiming>(alignment->words.begin(), alignment->words.end()));
        // A server that was asked and failed may answer later; with none to
        // ask and nothing on disk the recitation can only follow by ayah.
        if (!alignment && !state->disposed && state->onByAyahOnly && !timings.serverCouldAnswer(reciter, surah) &&
            !toldByAyahOnly().contains(reciter)) {
            // Noted by reciter alone, so another surah or another listener does not tell it again.
            toldByAyahOnly().insert(reciter);
            state->onByAyahOnly();
        }
    } catch (const std::exception& e) {
        // A failure ends here; with loading reset below, the next change of state can try again.
        qDebug().noquote() << QStringLiteral("reflow: word timings not loaded: ") + QString::fromUtf8(e.what());
    }
    state->loading = false;
    // Shows the word now instead of at the next change of position. With no timings it stays
    // quiet, as onState would start another load straight away.
    if (!state->disposed && state->key == key && !state->timings.empty() && state->again) state->again();
}

// ----- the glide

bool WordFrameGlide::retarget(std::optional<QRectF> rect, const void* newRow, bool jump, bool adjacent) {
    // Only the target goes; current stays so that tick can fade the mark out where it stands. With
    // nothing shown there is no work.
    if (!rect) {
        target.reset();
        return current.has_value();
    }
    if (target && *target == *rect) return false;
    // Placed directly, with any hop in progress cancelled. Without a jump, alpha is left alone, so
    // a first word fades in from 0.
    if (!current || jump) {
        current = rect;
        std::fill(std::begin(velocity), std::end(velocity), 0.0);
        pending.reset();
        hopStart.reset();
        landing = false;
        if (jump) alpha = 1;
    } else if (pending && !landing) {
        // Still fading out: only the destination changes, and the running fade is not restarted.
        pending = rect;
    } else if (!adjacent || (row && row != newRow)) {
        // Starts a hop, or restarts one that was already landing. A neighbour on the same row
        // takes none of these branches, so the spring just heads for the new target.
        hopStart.reset();
        pending = rect;
        landing = false;
    }
    // The row is only compared as an address, never read through.
    row = newRow;
    target = rect;
    return true;
}

bool WordFrameGlide::tick(double elapsed) {
    // A fresh clock counts as one frame at 60 a second. The cap keeps the spring stable after a
    // stall: a step of 0.05 s would already make it swing wider each time.
    const double dt = lastTick == 0 ? 1.0 / 60 : std::min(elapsed - lastTick, 1.0 / 30);
    lastTick = elapsed;
    if (!current) return false;
    if (!target) {
        alpha = std::max(0.0, alpha - dt / 0.18);
        if (alpha > 0) return true;
        current.reset();
        row = nullptr;
        return false;
    }
    if (!pending) {
        alpha = std::min(1.0, alpha + dt / 0.16);
    } else {
        // The hop's clock starts at its first tick. Up to 0.09 s the mark fades out in place, then
        // it is moved, and by 0.23 s it is fully visible again.
        if (!hopStart) hopStart = elapsed;
        const double s = elapsed - *hopStart;
        if (landing) {
            alpha = std::clamp((s - 0.09) / 0.14, 0.0, 1.0);
            if (alpha >= 1) {
                pending.reset();
                landing = false;
            }
        } else if (s >= 0.09) {
            // For a word 80 wide in a column of 800 the mark reappears 0.35 × 80 + 0.004 × 800 =
            // 31.2 to the right of its place.
            current = pending->translated(0.35 * pending->width() + 0.004 * columnWidth, 0);
            std::fill(std::begin(velocity), std::end(velocity), 0.0);
            alpha = 0;
            landing = true;
        } else {
            alpha = std::max(0.0, 1 - s / 0.09);
            std::fill(std::begin(velocity), std::end(velocity), 0.0);
            // Leaves before the spring runs: target is already the new word, and the fading mark
            // would otherwise slide towards it.
            return true;
        }
    }
    double c[4] = {current->left(), current->top(), current->right(), current->bottom()};
    const double g[4] = {target->left(), target->top(), target->right(), target->bottom()};
    // Each edge has its own spring, so the mark changes size while it moves. The new velocity is
    // used for the step: an edge 80 away gains about 513 a second in 1/60 s and moves about 8.6.
    for (int i = 0; i < 4; ++i) {
        velocity[i] += ((c[i] - g[i]) * -kStiffness - kDamping * velocity[i]) * dt;
        c[i] += velocity[i] * dt;
    }
    current = QRectF(QPointF(c[0], c[1]), QPointF(c[2], c[3]));
    const double near = 1e-5 * columnWidth;
    if (pending || alpha < 1 || std::abs(c[0] - g[0]) >= near || std::abs(c[2] - g[2]) >= near ||
        std::abs(c[1] - g[1]) >= near)
        return true;
    double speed = 0;
    for (double v : velocity) speed += std::abs(v);
    // Being close is not enough, as the mark may still be moving. In a column of 800 it rests
    // below 0.08 a second in total, then takes the target's exact rectangle.
    if (speed < 1e-4 * columnWidth) {
        current = target;
        std::fill(std::begin(velocity), std::end(velocity), 0.0);
        return false;
    }
    return true;
}

// ----- the glow

namespace {
// A white rounded rectangle from (27, 27) to (57, 57), blurred with sigma 9,
// on an 84-pixel square: drawn once and stretched as a nine-slice around
// every word, instead of blurring on every frame.
QImage blurredGlowImage(double k) {
    // The margin of 27 is three sigmas, the reach of the kernel, so the blur fades out within the
    // image. At k = 2 the side is 168 and the radius 54.
    const int side = int(std::ceil(84 * k));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(k, k);
        QPainterPath path;
        path.addRoundedRect(QRectF(27, 27, 30, 30), 14, 14);
        p.fillPath(path, Qt::white);
    }
    // A separable Gaussian on the coverage.
    const double sigma = 9 * k;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    // Weights that add up to 1 keep the blur from changing the overall brightness.
    for (double& v : kernel) v /= sum;
    std::vector<double> a(size_t(side * side)), b(size_t(side * side));
    for (int y = 0; y < side; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) a[size_t(y * side + x)] = qAlpha(line[x]);
    }
    // Rows first, then columns: at k = 2 that is 2 × 109 samples a pixel instead of 109 × 109.
    // Samples beyond the edge count as transparent.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int xx = x + i;
                if (xx >= 0 && xx < side) v += a[size_t(y * side + xx)] * kernel[size_t(i + radius)];
            }
            b[size_t(y * side + x)] = v;
        }
    for (int y = 0; y < side; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int yy = y + i;
                if (yy >= 0 && yy < side) v += b[size_t(yy * side + x)] * kernel[size_t(i + radius)];
            }
            const int c = std::clamp(int(std::lround(v)), 0, 255);
            // Premultiplied white has all its channels equal to its alpha.
            line[x] = qRgba(c, c, c, c);
        }
    }
    return image;
}

struct GlowImage {
    QImage coverage;
    double k = 0;
    QHash<QRgb, QPixmap> tinted;  // the coverage in one colour, opaque

    // Keeps images for one pixel ratio at a time; a new ratio drops every tint. The reference
    // points into the hash, so use it before the next call.
    const QPixmap& in(const QColor& colour, double ratio) {
        if (coverage.isNull() || k != ratio) {
            k = ratio;
            coverage = blurredGlowImage(ratio);
            tinted.clear();
        }
        auto it = tinted.find(colour.rgb());
        if (it != tinted.end()) return *it;
        QImage image = coverage;
        {
            QPainter p(&image);
            // SourceIn keeps the blur's alpha and replaces only its colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), QColor(colour.rgb()));
        }
        return *tinted.insert(colour.rgb(), QPixmap::fromImage(image));
    }
};

GlowImage& glowImage() {
    static GlowImage image;
    return image;
}

double luminance(const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The order of the colours does not matter. Equal colours give 1, black and white (1 + 0.05) / (0
// + 0.05) = 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& top, double opacity, const QColor& under) {
    auto mix = [&](double t, double u) { return t * opacity + u * (1 - opacity); };
    return QColor::fromRgbF(float(mix(top.redF(), under.redF())), float(mix(top.greenF(), under.greenF())),
                            float(mix(top.blueF(), under.blueF())));
}

// Must match the composition modes in paintRecitationWordGlow: screen on dark, multiply on light.
// A page channel of 1 under a gold of 0.75 at strength 0.5 becomes 0.875, while black text stays
// black.
QColor glowed(const QColor& c, const QColor& gold, double a, bool dark) {
    auto channel = [&](double cv, double g) {
        const double b = dark ? 1 - (1 - cv) * (1 - g) : cv * g;
        return cv + (b - cv) * a;
    };
    return QColor::fromRgbF(float(channel(c.redF(), gold.redF())), float(channel(c.greenF(), gold.greenF())),
                            float(channel(c.blueF(), gold.blueF())));
}
}  // namespace

// Black on white has 21 and only needs to keep 7; a palette that starts at 3 has to keep its 3.
double wordGlowContrastTarget(const MushafPalette& palette) {
    return std::min(7.0, contrast(palette.text, palette.background));
}

// Text and page both get the 14% wash and then the glow at full coverage, since the glow lies over
// the letters as well as the page.
double wordGlowContrast(const MushafPalette& palette, double a) {
    const QColor wash = MushafChrome::from(palette).accent;
    const QColor text = glowed(over(wash, 0.14, palette.text), palette.gold, a, palette.isDark);
    const QColor page = glowed(over(wash, 0.14, palette.background), palette.gold, a, palette.isDark);
    return contrast(text, page);
}

double wordGlowAlpha(const MushafPalette& palette) {
    static QHash<QString, double> fitted;
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(palette.text.rgba())
                            .arg(palette.background.rgba())
                            .arg(palette.gold.rgba())
                            .arg(palette.isDark);
    if (auto it = fitted.find(key); it != fitted.end()) return *it;
    const double target = wordGlowContrastTarget(palette);
    double found = 0.06;
    // Goes down from the strongest in steps of 0.01 and takes the first that holds the target. If
    // none does, 0.06 is used even though the contrast falls short.
    for (double a = palette.isDark ? 0.55 : 0.5; a > 0.06; a -= 0.01)
        if (wordGlowContrast(palette, a) >= target) {
            found = a;
            break;
        }
    fitted.insert(key, found);
    return found;
}

void paintRecitationWordFrame(QPainter& painter, const QRectF& rect, const QColor& colour, double alpha) {
    const QRectF r = rect.adjusted(-4, -3, 4, 3);
    // Rounding grows with the height up to 14: a word 30 high gives 0.34 × 36 = 12.24, one 40 high
    // is capped.
    const double radius = std::min(0.34 * r.height(), 14.0);
    QColor fill = colour;
    fill.setAlphaF(float(0.06 * alpha));
    QColor line = colour;
    line.setAlphaF(float(0.55 * alpha));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(QPen(line, 1.2));
    painter.drawRoundedRect(r, radius, radius);
    painter.restore();
}

void paintRecitationWordGlow(QPainter& painter, const QRectF& rect, const MushafPalette& palette, double alpha) {
    if (alpha <= 0) return;
    const QRectF base = rect.adjusted(-7, -6, 7, 6);
    const double strength = wordGlowAlpha(palette);
    // The image is made in device pixels, so it stays sharp on a dense screen.
    double k = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (k <= 0) k = 1;
    const QPixmap& image = glowImage().in(palette.gold, k);
    painter.save();
    painter.setCompositionMode(palette.isDark ? QPainter::CompositionMode_Screen : QPainter::CompositionMode_Multiply);
    // Multiplied with the painter's own opacity, so a fade set by the caller still applies.
    painter.setOpacity(painter.opacity() * strength * alpha);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Nine slices around the 2-pixel middle of the image, so the blur keeps
    // its width whatever the word's size.
    const QRectF out = base.adjusted(-27, -27, 27, 27);
    const double m = 41;  // corner of the image, in its own pixels / k
    // Source cuts are in image pixels, the target cuts below in painter units. The last cut is the
    // real width because the side was rounded up.
    const double src[4] = {0, m * k, (m + 2) * k, double(image.width())};
    const double dx[4] = {out.left(), out.left() + m, out.right() - m, out.right()};
    const double dy[4] = {out.top(), out.top() + m, out.bottom() - m, out.bottom()};
    // The corners need 82 each way. With the margins that fails for a word narrower than 14 or
    // lower than 16, and the whole image is then squeezed in.
    if (dx[2] >= dx[1] && dy[2] >= dy[1]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                painter.drawPixmap(QRectF(QPointF(dx[j], dy[i]), QPointF(dx[j + 1], dy[i + 1])), image,
                                   QRectF(QPointF(src[j], src[i]), QPointF(src[j + 1], src[i + 1])));
    } else {
        painter.drawPixmap(out, image, QRectF(image.rect()));
    }
    painter.restore();
    // Drawn after restore, so the frame gets neither the glow's blend mode nor its reduced
    // opacity.
    paintRecitationWordFrame(painter, rect, palette.gold, alpha);
}
