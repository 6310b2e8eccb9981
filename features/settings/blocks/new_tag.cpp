/*
 * Draws a small pill for settings controls whose feature counts as recent. The constructor asks
 * isNew() once, with the clock's time, and keeps the answer in m_shown; sizeHint() and
 * paintEvent() only follow it, so a pill already built does not vanish when the last date passes.
 */
#include "features/settings/blocks/new_tag.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "platform/base/clock.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const QString& label() {
    static const QString text = QStringLiteral("جديد");
    return text;
}

QFont pillFont() { return lightTheme().text.labelSmall.withSize(11).withWeight(700).font(); }

}  // namespace

QDateTime NewTag::lastDate() { return QDateTime(QDate(2027, 2, 1), QTime(0, 0)); }

bool NewTag::isNew(const QString& featureId, const QDateTime& now) {
    static const QStringList recent = {
        QStringLiteral("study.saved"),          QStringLiteral("reader.returnCard"),
        QStringLiteral("prayer.statusNotification"), QStringLiteral("prayer.firstFajr"),
        QStringLiteral("prayer.preFajrMinutes"), QStringLiteral("reader.talqeen"),
        QStringLiteral("reader.pageRepeat"),    QStringLiteral("reader.fullPageFrame"),
    };
    // The comparison is strict, so at exactly lastDate() the answer is already false. An id that
    // is not in the list is never new, whatever the time.
    return recent.contains(featureId) && now < lastDate();
}

NewTag::NewTag(const QString& featureId, QWidget* parent)
    : QWidget(parent), m_id(featureId), m_shown(isNew(featureId, Clock::get().now())) {
    setObjectName(QStringLiteral("newTag"));
    setAccessibleName(label());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!m_shown) setFixedSize(0, 0);
}

QSize NewTag::sizeHint() const {
    if (!m_shown) return {0, 0};
    const qreal w = QFontMetricsF(pillFont()).horizontalAdvance(label());
    // Rounding up keeps the word from being cut; the 16 is shared by both sides. A word 21.3 wide
    // gives 22 + 16 = 38 by 20, and paintEvent() then rounds the ends with radius 10.
    return {static_cast<int>(std::ceil(w)) + 16, 20};
}

void NewTag::paintEvent(QPaintEvent*) {
    if (!m_shown) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(AppColors::kAccentGold));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(pillFont());
    p.drawText(rect(), Qt::AlignCenter, label());
}
