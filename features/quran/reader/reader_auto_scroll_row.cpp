#include "features/quran/reader/reader_auto_scroll_row.h"

#include "core/l10n/numerals.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/round_glyph_button.h"
#include "features/quran/reader/reader_auto_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr char32_t kPlay = 0xF04B;
constexpr char32_t kPause = 0xF04C;
constexpr char32_t kScrollIcon = 0xE4B8;
}  // namespace

ReaderAutoScrollRow::ReaderAutoScrollRow(Actions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("readerAutoScrollRow"));
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 10, 2);
    row->setSpacing(6);
    m_toggle = new AdaptiveIconButton(faSolid(kPlay), [this] { if (m_actions.toggle) m_actions.toggle(); }, {}, 13, 32,
                                      {}, this);
    m_toggle->setObjectName(QStringLiteral("readerAutoScrollToggle"));
    m_icon = new FaIcon(faSolid(kScrollIcon), 13, {}, this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("readerAutoScrollLabel"));
    m_slower = new AdaptiveIconButton(faSolid(0xF068), [this] { if (m_actions.slower) m_actions.slower(); },
                                      QStringLiteral("إبطاء التمرير"), 11, 28, {}, this);
    m_slower->setObjectName(QStringLiteral("readerAutoScrollSlower"));
    m_level = new QLabel(this);
    m_level->setObjectName(QStringLiteral("readerAutoScrollLevel"));
    m_level->setAlignment(Qt::AlignCenter);
    m_level->setMinimumWidth(22);
    m_faster = new AdaptiveIconButton(faSolid(0xF067), [this] { if (m_actions.faster) m_actions.faster(); },
                                      QStringLiteral("تسريع التمرير"), 11, 28, {}, this);
    m_faster->setObjectName(QStringLiteral("readerAutoScrollFaster"));
    row->addWidget(m_toggle);
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
    row->addWidget(m_slower);
    row->addWidget(m_level);
    row->addWidget(m_faster);
}

void ReaderAutoScrollRow::show(bool dark, bool running, int level, const QColor& accent, const QColor& backdrop,
                               bool english) {
    m_dark = dark;
    m_backdrop = backdrop;
    const QColor ink = dark ? QColor(255, 255, 255, 219) : QColor(0x4E, 0x45, 0x38);
    const QColor tone = running ? accent : ink;
    m_toggle->setGlyph(faSolid(running ? kPause : kPlay));
    m_icon->setColor(tone);
    if (english)
        m_label->setText(running ? QStringLiteral("Scrolling") : QStringLiteral("Auto-scroll"));
    else
        m_label->setText(running ? QStringLiteral("جاري التمرير") : QStringLiteral("تمرير تلقائي"));
    m_slower->setToolTip(english ? QStringLiteral("Scroll slower") : QStringLiteral("إبطاء التمرير"));
    m_slower->setAccessibleName(m_slower->toolTip());
    m_faster->setToolTip(english ? QStringLiteral("Scroll faster") : QStringLiteral("تسريع التمرير"));
    m_faster->setAccessibleName(m_faster->toolTip());
    QFont f = m_label->font();
    f.setPixelSize(13);
    f.setWeight(QFont::ExtraBold);
    m_label->setFont(f);
    m_level->setFont(f);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, tone);
    m_label->setPalette(pal);
    pal.setColor(QPalette::WindowText, ink);
    m_level->setPalette(pal);
    m_level->setText(formatNumerals(QString::number(ReaderAutoScroll::clampLevel(level) + 1)));
    m_slower->setEnabled(level > ReaderAutoScroll::kMinLevel);
    m_faster->setEnabled(level < ReaderAutoScroll::kMaxLevel);
    const QString spoken = english ? (running ? QStringLiteral("Stop auto-scroll") : QStringLiteral("Start auto-scroll"))
                                   : (running ? QStringLiteral("إيقاف التمرير التلقائي")
                                              : QStringLiteral("تشغيل التمرير التلقائي"));
    setAccessibleName(spoken);
    m_toggle->setAccessibleName(spoken);
    m_toggle->setToolTip(spoken);
    update();
}

QString ReaderAutoScrollRow::label() const { return m_label->text(); }
bool ReaderAutoScrollRow::slowerEnabled() const { return m_slower->isEnabled(); }
bool ReaderAutoScrollRow::fasterEnabled() const { return m_faster->isEnabled(); }

void ReaderAutoScrollRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_dark ? QColor(255, 255, 255, 15) : QColor(0xF7, 0xF2, 0xE8, 235);
    const QColor border = m_dark ? QColor(255, 255, 255, 26) : QColor(0xE2, 0xD8, 0xC6);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    if (m_backdrop.isValid()) {
        p.setBrush(m_backdrop);
        p.drawRoundedRect(box, 12, 12);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 12, 12);
}
