/*
 * Shared logic behind the recitation sheets: playing with the saved repeat settings, two
 * occasional prompts, text folding for search, labels, and two widgets. The playback helpers read
 * the settings store afresh on each call and fall back to playing the whole surah. The prompts
 * guard themselves with flags that last for the run. RangeAyahField and TalqeenTurnCountdown keep
 * a value given by their owner and report through callbacks, so the owner decides what a typed
 * number or a passing second changes.
 */
#include "features/quran_audio/recitation_sheet_helpers.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/app_toast.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

#include <cmath>
#include <exception>

namespace {

// Plain variables of the run, never kept.
bool g_leftoverOfferRunning = false;
// Set once a long enough ayah has been heard, whether or not the hint was then shown.
bool g_seekHintTried = false;

const QString kSeekHintKey = QStringLiteral("audio_long_ayah_seek_hint_shown");

// Null while no settings store is registered, so each caller supplies its own default.
RecitationAudioSettings* settings() { return Registry::instance().tryFind<RecitationAudioSettings>(); }

}  // namespace

// The ascending order of the loop makes the first hit the nearest count upwards: 4 gives 5, 0
// gives 2, and 12 passes them all and gives 10.
int snapRepeatCount(int saved) {
    if (saved == -1) return -1;
    for (int offered : {2, 3, 5, 10})
        if (offered >= saved) return offered;
    return 10;
}

int savedEachAyahRepeat() {
    RecitationAudioSettings* store = settings();
    return store ? store->audioRepeatCount.value() : 0;
}

QuranRepeatGap savedAyahRepeatGap() {
    RecitationAudioSettings* store = settings();
    return store ? store->ayahRepeatGap() : QuranRepeatGap{};
}

// The service is held by reference across the awaits, so it must outlive the task. Only a
// QuranAudioException leads to the whole surah; any other exception reaches the awaiting caller.
QCoro::Task<void> playSurahAsSaved(QuranAudioService& service, int surah) {
    const int count = savedEachAyahRepeat();
    if (count == 0) {
        QCoro::Task<void> whole = service.playSurah(surah);
        co_await std::move(whole);
        co_return;
    }
    bool fallBack = false;
    try {
        QCoro::Task<void> fromStart = service.playFromAyah(surah, 1, count, savedAyahRepeatGap());
        co_await std::move(fromStart);
    } catch (const QuranAudioException&) {
        // C++ forbids co_await inside a catch handler, so the failure is carried out in a flag and
        // the second attempt starts after the block.
        fallBack = true;
    }
    if (fallBack) {
        QCoro::Task<void> whole = service.playSurah(surah);
        co_await std::move(whole);
    }
}

QCoro::Task<void> resumeOrPlaySurahAsSaved(QuranAudioService& service, int surah) {
    QCoro::Task<bool> resume = service.resumeSurah(surah, savedEachAyahRepeat(), savedAyahRepeatGap());
    const bool resumed = co_await std::move(resume);
    if (resumed) co_return;
    QCoro::Task<void> play = playSurahAsSaved(service, surah);
    co_await std::move(play);
}

QString readerMegabytes(qint64 bytes) {
    // A megabyte is 1024 * 1024 bytes here: 1572864 bytes are 1.5 and show as 2, while 400000
    // bytes round to 0 and are lifted to 1.
    const double megabytes = double(bytes) / 1048576.0;
    const qint64 whole = std::max<qint64>(1, qint64(std::round(megabytes)));
    return formatNumerals(QString::number(whole));
}

qreal adaptiveSheetHeightFactor(qreal viewHeight, qreal small, qreal medium, qreal large) {
    // The lower bound belongs to medium and the upper one to large: 699 gives small, 700 medium,
    // 860 large.
    if (viewHeight < 700) return small;
    if (viewHeight >= 860) return large;
    return medium;
}

qreal adaptiveSheetHeightFactor(const QWidget* context, qreal small, qreal medium, qreal large) {
    // The whole window is measured, not the widget, which may be only a small part of it. Without
    // a context the height counts as 800, which gives medium.
    const QWidget* window = context ? context->window() : nullptr;
    return adaptiveSheetHeightFactor(window ? window->height() : 800, small, medium, large);
}

QCoro::Task<QList<QuranAudioRange>> pageRepeatRanges(QuranController& controller, int page) {
    QCoro::Task<QList<MushafAyahRegionRef>> read = controller.listAyahsOnPage(page);
    const QList<MushafAyahRegionRef> regions = co_await std::move(read);
    QList<PageAyahEntry> entries;
    for (const MushafAyahRegionRef& region : regions)
        if (region) entries << PageAyahEntry{region->surah, region->ayah, region->startPage()};
    co_return pageRecitationRanges(page, entries);
}

QCoro::Task<void> maybeShowLongAyahSeekHint(QWidget* context, QuranAudioService& service,
                                            QuranAudioPlaybackState state) {
    if (g_seekHintTried || state.status != QuranPlaybackStatus::playing || !(state.canStepBack || state.canStepForward))
        co_return;
    const std::optional<std::chrono::microseconds> length = service.heardAyahLength();
    // Returns before the flag is set, so a short ayah does not use up the run's one try. Exactly
    // 40 seconds is still too short.
    if (!length || *length <= std::chrono::seconds(40)) co_return;
    // Set before the preferences are touched, so a store that throws is not asked again on every
    // later state change.
    g_seekHintTried = true;
    QPointer<QWidget> origin(context);
    try {
        Preferences& prefs = Preferences::instance();
        if (prefs::readBool(prefs, kSeekHintKey).value_or(false)) co_return;
        // Written before the toast: if the write throws, no hint appears.
        prefs.setBool(kSeekHintKey, true);
    } catch (const std::exception&) {
        co_return;
    }
    if (origin)
        AppToast::show(
            origin,
            QCoreApplication::translate("RecitationSheetHelpers", "اضغط مطوّلًا على ⏮ أو ⏭ للرجوع أو التقديم ١٠ ثوانٍ"),
            faSolid(0xF05A), AppToastOptions{.dismissOnTouch = true, .duration = std::chrono::milliseconds(4800)});
}

QCoro::Task<void> maybeOfferLeftoverRecordingsCleanup(QWidget* context) {
    if (g_leftoverOfferRunning) co_return;
    auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>();
    if (!downloads || !downloads->leftover.value()) co_return;
    // A copy, because the awaited dialog lets other code run and the controller's value may change
    // meanwhile.
    const LeftoverRecordings offer = *downloads->leftover.value();
    g_leftoverOfferRunning = true;
    // Clears the flag on every way out, exceptions included. Until then a second call returns at
    // once, so two dialogs cannot stand together.
    const auto clear = qScopeGuard([] { g_leftoverOfferRunning = false; });
    // Turns null if the widget is destroyed during the dialog or the deletion; the deletion still
    // finishes, only the toast is left out.
    QPointer<QWidget> origin(context);
    QCoro::Task<bool> ask = showConfirmDeleteLeftoverRecordings(context, readerMegabytes(offer.bytes), offer.name);
    const bool remove = co_await std::move(ask);
    if (remove) {
        QCoro::Task<void> drop = downloads->deleteLeftoverRecordings();
        co_await std::move(drop);
        if (origin)
            AppToast::show(origin, QCoreApplication::translate("RecitationSheetHelpers", "حُذفت التسجيلات القديمة"),
                           faSolid(0xF1F8));
    } else {
        QCoro::Task<void> keep = downloads->keepLeftoverRecordings();
        co_await std::move(keep);
    }
}

// Goes through the text one UTF-16 unit at a time: marks are skipped, letter variants mapped to
// one form, then alef and hamza dropped. Spellings with a full alef, a small alef above or none
// thus agree: الرحمان and الرحمٰن both fold to لرحمن.
QString pickerSearchText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0610 && u <= 0x061A) || (u >= 0x064B && u <= 0x065F) || u == 0x0670) continue;
        if (u >= 0x06D6 && u <= 0x06ED) continue;
        char16_t mapped = u;
        if (u == 0x0671 || u == 0x0623 || u == 0x0625 || u == 0x0622) mapped = 0x0627;
        if (u == 0x0649 || u == 0x06D2 || u == 0x06D3 || u == 0x06CC || u == 0x0626) mapped = 0x064A;
        if (u == 0x0624) mapped = 0x0648;
        if (u == 0x0629) mapped = 0x0647;
        // Tested on the mapped letter, so the alefs carrying hamza or madda, turned into a plain
        // alef above, are dropped too.
        if (mapped == 0x0621 || mapped == 0x0627) continue;
        out.append(QChar(mapped));
    }
    // Spaces are joined after the loop because a dropped letter standing alone leaves two of them
    // side by side.
    return out.simplified().toLower();
}

bool matchesPickerQuery(const QString& query, const QStringList& candidates) {
    const QString folded = pickerSearchText(query);
    // Also reached by a query of nothing but alefs, hamzas or marks: typing a single alef still
    // lists everything.
    if (folded.isEmpty()) return true;
    for (const QString& candidate : candidates)
        if (pickerSearchText(candidate).contains(folded)) return true;
    return false;
}

QString repeatGapLabel(const QuranRepeatGap& gap, const QString& unit) {
    if (gap.fromRecitation) return QCoreApplication::translate("RecitationSheetHelpers", "مثل %1").arg(unit);
    const int s = gap.seconds;
    if (s < 1) return QCoreApplication::translate("RecitationSheetHelpers", "بدون انتظار");
    if (s == 1) return QCoreApplication::translate("RecitationSheetHelpers", "ثانية واحدة");
    if (s == 2) return QCoreApplication::translate("RecitationSheetHelpers", "ثانيتان");
    const QString n = formatNumerals(QString::number(s));
    // Arabic counts 3 to 10 with the plural and goes back to the singular from 11, hence the two
    // forms.
    return s <= 10 ? QCoreApplication::translate("RecitationSheetHelpers", "%1 ثوانٍ").arg(n)
                   : QCoreApplication::translate("RecitationSheetHelpers", "%1 ثانية").arg(n);
}

QList<QuranRepeatGap> offeredRepeatGaps() {
    QList<QuranRepeatGap> gaps;
    for (int s = 0; s <= 9; ++s) gaps << QuranRepeatGap{s, false};
    gaps << QuranRepeatGap{0, true};
    return gaps;
}

// ---- The typed ayah field -------------------------------------------------

RangeAyahField::RangeAyahField(int value, int ayahCount, QString label, std::function<void(int)> onTyped,
                               std::function<void(TypedAyahProblem)> onRejected, QWidget* parent)
    : QLineEdit(parent), m_value(value), m_ayahCount(ayahCount), m_onTyped(std::move(onTyped)),
      m_onRejected(std::move(onRejected)) {
    setObjectName(QStringLiteral("rangeAyahField"));
    setAccessibleName(label);
    setAlignment(Qt::AlignCenter);
    // Three digits are enough for the longest surah, which has 286 ayahs.
    setMaxLength(3);
    // Only the three digit sets can be typed or pasted.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]{0,3}")), this));
    setInputMethodHints(Qt::ImhDigitsOnly);
    setText(formatNumerals(QString::number(m_value)));
    connect(this, &QLineEdit::returnPressed, this, [this] {
        commit();
        // Losing the focus commits a second time through focusOutEvent. After a refusal the text
        // has already been restored, so that commit ends at its first comparison.
        clearFocus();
    });
}

void RangeAyahField::setValue(int value, int ayahCount) {
    // Stored before the early return: the same ayah number may now belong to a surah of another
    // length, and commit() checks against this count.
    m_ayahCount = ayahCount;
    if (value == m_value) return;
    m_value = value;
    if (!hasFocus()) setText(formatNumerals(QString::number(m_value)));
}

// Never changes m_value itself; that follows only when the owner calls setValue(). With m_value 5
// and a check that yields 12, the field shows 12 and m_onTyped gets 12.
void RangeAyahField::commit() {
    const QString shown = formatNumerals(QString::number(m_value));
    const QString typed = text();
    if (typed == shown) return;
    const TypedAyahCheck check = checkTypedAyah(typed, m_ayahCount);
    setText(formatNumerals(QString::number(check.ayah.value_or(m_value))));
    if (check.ayah) {
        // The same number typed in another digit set differs as text but not as value, so it is
        // only rewritten and not reported.
        if (*check.ayah != m_value && m_onTyped) m_onTyped(*check.ayah);
        return;
    }
    if (!typed.trimmed().isEmpty() && check.problem && m_onRejected) m_onRejected(*check.problem);
}

void RangeAyahField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // After the click that brought the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before this queued call runs.
        if (hasFocus()) selectAll();
    });
}

void RangeAyahField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    commit();
}

// ---- The talqeen countdown ------------------------------------------------

TalqeenTurnCountdown::TalqeenTurnCountdown(std::optional<QDateTime> endsAt, Builder builder, QWidget* parent)
    : QWidget(parent), m_endsAt(std::move(endsAt)), m_builder(std::move(builder)) {
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &TalqeenTurnCountdown::tick);
    follow();
    // The builder already runs inside the constructor, before the caller holds the new widget, so
    // it has to work through the self pointer it is given.
    build();
}

void TalqeenTurnCountdown::setEndsAt(std::optional<QDateTime> endsAt) {
    if (endsAt == m_endsAt) return;
    m_endsAt = std::move(endsAt);
    follow();
    build();
}

std::optional<int> TalqeenTurnCountdown::secondsLeft() const {
    if (!m_endsAt) return std::nullopt;
    const qint64 left = Clock::get().now().msecsTo(*m_endsAt);
    if (left <= 0) return 0;
    // Rounds up, so 0 appears only once the end is reached: 1 ms left gives 1, 1000 ms give 1,
    // 1001 ms give 2.
    return int((left + 999) / 1000);
}

void TalqeenTurnCountdown::follow() {
    m_ticker.stop();
    // An end already past starts the timer as well; the first tick stops it.
    if (m_endsAt) m_ticker.start();
}

void TalqeenTurnCountdown::tick() {
    // Stops before the last build, so that build shows 0 and ticking() is already false for the
    // builder.
    if (!m_endsAt || Clock::get().now() >= *m_endsAt) m_ticker.stop();
    build();
}

void TalqeenTurnCountdown::build() {
    if (m_builder) m_builder(this, secondsLeft());
}
