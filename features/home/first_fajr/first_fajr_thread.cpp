#include "features/home/first_fajr/first_fajr_thread.h"

#include "ui/theme/app_colors.h"
#include "features/home/screen/home_text.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString firstAdhanWord() { return HomeText::tr("الأذان الأول "); }

}  // namespace

class FirstFajrThread::Painter : public QWidget {
public:
    explicit Painter(FirstFajrThread* owner) : QWidget(owner), m_owner(owner) {
        setFixedSize(kThreadWidth, kThreadHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width();
        const qreal y = height() / 2.0;
        const QColor night = nightColor(AppColors::isDark(this));
        const QColor gold = QColor::fromRgba(AppColors::kAccentGold);

        QLinearGradient shade(QPointF(w, y), QPointF(0, y));
        shade.setColorAt(0, night);
        shade.setColorAt(1, gold);
        p.setPen(QPen(QBrush(shade), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w - 3, y), QPointF(3, y));

        p.setPen(Qt::NoPen);
        p.setBrush(night);
        p.drawEllipse(QPointF(w - 3, y), 3, 3);
        p.setBrush(gold);
        p.drawEllipse(QPointF(3, y), 3, 3);

        if (const auto progress = m_owner->progress()) {
            const QPointF at(markerX(w, *progress), y);
            p.setBrush(Qt::white);
            p.drawEllipse(at, 4, 4);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(gold, 1.5));
            p.drawEllipse(at, 4, 4);
        }
    }

private:
    FirstFajrThread* m_owner;
};

FirstFajrThread::FirstFajrThread(const QString& timeText, std::optional<double> progress, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_timeText(timeText) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(3);
    m_thread = new Painter(this);
    column->addWidget(m_thread, 0, Qt::AlignHCenter);

    const QColor muted = AppColors::mutedText(this);
    auto* line = new QLabel;
    line->setObjectName(QStringLiteral("firstFajrCaption"));
    line->setTextFormat(Qt::RichText);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(false);
    line->setText(QStringLiteral("<span style=\"font-size:10.5px; font-weight:600; color:%1\">%2</span>"
                                 "<span style=\"font-size:11.5px; font-weight:700; color:%1\">%3</span>")
                      .arg(muted.name(), firstAdhanWord().toHtmlEscaped(), timeText.toHtmlEscaped()));
    line->setAccessibleName(caption());
    column->addWidget(line, 0, Qt::AlignHCenter);
}

QString FirstFajrThread::caption() const { return firstAdhanWord() + m_timeText; }

void FirstFajrThread::setProgress(std::optional<double> progress) {
    if (progress == m_progress) return;
    m_progress = progress;
    m_thread->update();
}

QColor FirstFajrThread::nightColor(bool dark) { return QColor::fromRgba(dark ? 0xFF3A4660 : 0xFF26324A); }

qreal FirstFajrThread::markerX(qreal width, double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    return (width - 3) - (width - 6) * p;
}
