/*
 * Builds and paints the bar for a picked run of ayahs. The constructor lays out the name, the
 * count line and three round buttons once; setRange later changes only the texts and has showName
 * build a new name widget when the surah or its name differs. setBusy sets a flag that the copy
 * and share taps read when they happen, so the callbacks themselves are not swapped. Labels and
 * buttons keep the colours read when they were built, while paintEvent reads the palette again at
 * each paint.
 */
#include "features/quran/tray/ayah_range_bar.h"

#include "core/services/registry.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

// Both ends count, so 5 to 7 gives 7 - 5 + 1 = 3. The ends are used as they come: first must not
// lie after last, or the count falls to zero or below.
QString ayahRangeCountLine(const AyahRange& r) {
    if (r.first == r.last) return QCoreApplication::translate("AyahRangeBar", "آية واحدة");
    // Plain Western digits, as the span is written in the bar.
    return QCoreApplication::translate("AyahRangeBar", "%1 آيات · %2–%3")
        .arg(r.last - r.first + 1)
        .arg(r.first)
        .arg(r.last);
}

namespace {

// Without a registered theme the default light palette is used, so the bar can be built before or
// without one.
MushafChrome chrome() {
    const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>();
    return theme ? MushafChrome::from(theme->palette()) : MushafChrome::from(MushafPalettes::defaultLight());
}

TrayFaButton* roundAction(FaGlyph glyph, const QString& label, QColor fill, QColor ink, std::function<void()> action,
                          QWidget* parent) {
    TrayFaButton::Look look;
    look.fill = fill;
    look.ink = ink;
    look.diameter = 40;
    look.glyphSize = 15;
    return new TrayFaButton(glyph, label, look, std::move(action), parent);
}

}  // namespace

AyahRangeBar::AyahRangeBar(AyahRange range, QString surahName, std::function<void()> onShare,
                           std::function<void()> onCopy, std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_range(range), m_surahName(surahName) {
    setObjectName(QStringLiteral("ayahRangeBar"));
    setLayoutDirection(Qt::RightToLeft);
    // Leaves the corners outside the rounded shape unpainted, so what lies behind the bar shows
    // there.
    setAttribute(Qt::WA_TranslucentBackground);
    const MushafChrome c = chrome();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(8);
    m_texts = new QVBoxLayout;
    m_texts->setSpacing(0);
    showName();
    m_count = new QLabel(ayahRangeCountLine(range), this);
    m_count->setObjectName(QStringLiteral("ayahRangeCount"));
    QFont cf = m_count->font();
    cf.setPixelSize(12);
    m_count->setFont(cf);
    m_count->setStyleSheet(QStringLiteral("color:%1;").arg(c.textSoft.name()));
    m_texts->addWidget(m_count);
    row->addLayout(m_texts, 1);
    // The flag is read at the tap, not when the button is made, so one wrapper serves both states.
    // An empty callback is accepted and does nothing.
    const auto guarded = [this](std::function<void()> action) {
        return [this, action] {
            if (!m_busy && action) action();
        };
    };
    auto* copy = roundAction(faRegular(0xF0C5), QCoreApplication::translate("AyahRangeBar", "نسخ المقطع"), c.raised,
                             c.text, guarded(onCopy), this);
    copy->setObjectName(QStringLiteral("ayahRangeCopy"));
    m_share = roundAction(faSolid(0xF1E0), QCoreApplication::translate("AyahRangeBar", "مشاركة المقطع"), c.accent,
                          c.onAccent, guarded(onShare), this);
    m_share->setObjectName(QStringLiteral("ayahRangeShare"));
    // Passed without the guard, so the selection can still be cancelled while the bar is busy.
    auto* cancel = roundAction(faSolid(0xF00D), QCoreApplication::translate("AyahRangeBar", "إلغاء التحديد"), c.raised,
                               c.text, onCancel, this);
    cancel->setObjectName(QStringLiteral("ayahRangeCancel"));
    row->addWidget(copy);
    row->addWidget(m_share);
    row->addWidget(cancel);
}

void AyahRangeBar::setRange(AyahRange range, QString surahName) {
    // Compared before the members are overwritten; after the assignments below the two would match
    // each time and the name would stay stale.
    const bool sameName = range.surah == m_range.surah && surahName == m_surahName;
    m_range = range;
    m_surahName = surahName;
    if (!sameName) showName();
    m_count->setText(ayahRangeCountLine(range));
}

void AyahRangeBar::showName() {
    // The surah's name in the print's own lettering, as the reader's other
    // surah titles; the plain name stands in until the lettering is loaded.
    if (m_name) m_name->deleteLater();
    // The old widget goes only at a later turn of the event loop, so m_name must point to the new
    // one at once. Index 0 keeps the name above the count, whichever was added first.
    m_name = new SurahNameGlyph(m_range.surah, m_surahName, 14, chrome().text, 1.5, this);
    m_name->setObjectName(QStringLiteral("ayahRangeName"));
    m_texts->insertWidget(0, m_name, 0, Qt::AlignLeading);
}

void AyahRangeBar::setBusy(bool busy) {
    m_busy = busy;
    m_share->setBusy(busy);
}

void AyahRangeBar::paintEvent(QPaintEvent*) {
    const MushafChrome c = chrome();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset leaves room for the shadow: the shape ends 3 px above the bottom edge, and its
    // copy moved down by 2 still ends 1 px inside.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -3), 18, 18);
    p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 40));
    p.fillPath(path, c.surface);
}
