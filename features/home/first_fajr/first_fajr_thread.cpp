/*
 * Draws a short horizontal gradient line with a caption below it, and a marker on the line while a
 * progress value is set. The widget holds the progress and the time text; its inner painter child
 * reads the progress back from it at each paint, so a change needs only a repaint. The caption is
 * a label that measures itself once at full size, then rescales its text whenever the layout gives
 * it a new width.
 */
#include "features/home/first_fajr/first_fajr_thread.h"

#include "ui/theme/app_colors.h"
#include "features/home/screen/home_text.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The trailing space is what separates the word from the time, both in the drawn caption and in
// caption().
QString firstAdhanWord() { return HomeText::tr("الأذان الأول "); }

// The caption keeps to one line: in a cell narrower than its text both of
// its runs shrink by the same factor rather than being cut.
class FittedCaption : public QLabel {
public:
    FittedCaption(QString word, QString time, QColor colour)
        : m_word(std::move(word)), m_time(std::move(time)), m_colour(std::move(colour)) {
        setTextFormat(Qt::RichText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        apply(1.0);
        // Measured after apply(1.0), as the size comes from the text just set. The base class
        // version is called because the override would return the still unset m_natural.
        m_natural = QLabel::sizeHint();
    }

    // Stays at the full size even when the text is shrunk; otherwise a smaller text would ask for
    // less room and could never grow back.
    QSize sizeHint() const override { return m_natural; }
    // Zero width lets a layout squeeze the label below its text, which is what brings the scaling
    // into play.
    QSize minimumSizeHint() const override { return {0, m_natural.height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // The ratio is taken against the natural width, not the present one, so repeated resizes
        // don't compound. A 120 px caption in a 90 px cell gets 0.75; a wider cell gives 1.0,
        // never an enlargement.
        const qreal scale = m_natural.width() > width() && width() > 0 ? qreal(width()) / m_natural.width() : 1.0;
        if (!qFuzzyCompare(scale, m_scale)) apply(scale);
    }

private:
    void apply(qreal scale) {
        m_scale = scale;
        // Rich text reads whole pixels only; points take fractions, so the
        // pixel sizes go in as points at this screen's density.
        const qreal ptPerPx = 72.0 / logicalDpiY();
        // At scale 0.75 and 96 dpi the first run is 10.5 * 0.75 * 0.75, about 5.91pt. Both strings
        // are escaped because the label parses its text as HTML.
        setText(QStringLiteral("<span style=\"font-size:%1pt; font-weight:600; color:%3\">%4</span>"
                               "<span style=\"font-size:%2pt; font-weight:700; color:%3\">%5</span>")
                    .arg(10.5 * scale * ptPerPx, 0, 'f', 2)
                    .arg(11.5 * scale * ptPerPx, 0, 'f', 2)
                    .arg(m_colour.name(), m_word.toHtmlEscaped(), m_time.toHtmlEscaped()));
    }

    QString m_word;
    QString m_time;
    QColor m_colour;
    QSize m_natural;
    qreal m_scale = 0;
};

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

        // Runs from the right edge to the left in plain widget coordinates, so the layout
        // direction doesn't mirror it.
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
    auto* line = new FittedCaption(firstAdhanWord(), timeText, muted);
    line->setObjectName(QStringLiteral("firstFajrCaption"));
    // The label's own text is HTML markup, so the plain caption is given for accessibility.
    line->setAccessibleName(caption());
    column->addWidget(line);
}

QString FirstFajrThread::caption() const { return firstAdhanWord() + m_timeText; }

void FirstFajrThread::setProgress(std::optional<double> progress) {
    // Two empty values also compare equal, so repeated calls without progress cause no repaint.
    if (progress == m_progress) return;
    m_progress = progress;
    m_thread->update();
}

QColor FirstFajrThread::nightColor(bool dark) { return QColor::fromRgba(dark ? 0xFF3A4660 : 0xFF26324A); }

qreal FirstFajrThread::markerX(qreal width, double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    // The end dots are centred 3 px inside each edge. On a width of 64, progress 0.25 gives 61 -
    // 58 * 0.25 = 46.5.
    return (width - 3) - (width - 6) * p;
}
