/*
 * Builds the body of a sheet that explains the times in which voluntary prayer is forbidden, and
 * opens that sheet. The body is one column laid out in the constructor: a title, a bullet for each
 * line of the summary, a note, then a rounded box for each entry of the evidence table. Text goes
 * into the labels once, while the boxes read the theme colour again whenever they paint. Both
 * openers use the same options and starting size; one returns the route, the other can be awaited.
 */
#include "features/home/forbidden/forbidden_times_sheet.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/text_colour.h"
#include <QCoreApplication>
#include <QAbstractScrollArea>

#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr qreal kSheetInitialSize = 0.7;

// UTF-8 literals that are joined without separators, so the companion and the tail each begin with
// their own space. The first line of a box is "عن" + " أنس بن مالك" + " رضي الله عنه…"; dropping a
// leading space would run two words together.
struct Evidence {
    const char* companion;
    const char* narratorTail;
    const char* text;
    const char* source;
};

// The companions who report these texts and the collections that hold them.
const Evidence kEvidence[] = {
    {" أبي سعيد الخدري", " رضي الله عنه قال: سمعت رسول الله صلى الله عليه وسلم يقول:",
     "لا صلاة بعد الصبح حتى ترتفع الشمس، ولا صلاة بعد العصر حتى تغيب الشمس.", "متفق عليه"},
    {" ابن عمر", " رضي الله عنهما أن رسول الله صلى الله عليه وسلم قال:", "لا صلاة بعد الفجر إلا سجدتين.",
     "رواه أبو داود والترمذي"},
    {" عقبة بن عامر", " رضي الله عنه قال:",
     "ثلاث ساعات كان رسول الله صلى الله عليه وسلم ينهانا أن نصلي فيهن، أو أن نقبر فيهن موتانا: حين تطلع الشمس "
     "بازغة حتى ترتفع، وحين يقوم قائم الظهيرة حتى تميل الشمس، وحين تضيّف الشمس للغروب حتى تغرب.",
     "رواه مسلم"},
    {" أنس بن مالك", " رضي الله عنه أن النبي صلى الله عليه وسلم قال:",
     "من نسي صلاة فليصلّ إذا ذكرها، لا كفارة لها إلا ذلك.", "متفق عليه"},
};

// Makes a wrapping label without a parent; the layout it is added to hands it to a widget. A line
// height of 0 keeps plain text. Anything above 0 switches to rich text, because QLabel has no line
// height setting of its own: 1.7 becomes a div with line-height 170%.
QLabel* textLabel(const QString& text, qreal size, int weight, const QColor& color, qreal lineHeight = 0,
                  qreal letterSpacing = 0) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(qRound(size));
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    label->setFont(f);
    if (lineHeight > 0) {
        label->setTextFormat(Qt::RichText);
        // The text is escaped because it is now parsed as HTML. The number is filled in first and
        // the text last, so a "%1" inside the text would not be taken for a placeholder.
        label->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                           .arg(qRound(lineHeight * 100))
                           .arg(text.toHtmlEscaped()));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    // The unescaped text, so that a screen reader is given the sentence without the markup around
    // it.
    label->setAccessibleName(text);
    setTextColour(label, color);
    return label;
}

// A rounded box in the text colour at 4 %.
class EvidenceBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AppTheme::of(this).onSurface;
        fill.setAlphaF(0.04);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 14, 14);
        p.fillPath(path, fill);
    }
};

AdaptiveSheetOptions sheetOptions() {
    AdaptiveSheetOptions options;
    options.builder = [](QWidget*) -> QWidget* { return new ForbiddenTimesSheetBody; };
    return options;
}

}  // namespace

// The line breaks are part of the contract: the sheet splits the result at each one and makes a
// bullet of every piece, so a translation has to keep them.
QString forbiddenTimesSummary() {
    return QCoreApplication::translate("ForbiddenTimesSheet",
                                       "من طلوع الفجر حتى ترتفع الشمس، نحو عشرين دقيقة بعد الشروق، إلا ركعتي الفجر.\n"
                                       "قُبيل الظهر، حين تكون الشمس في وسط السماء: عشر دقائق قبل أذان الظهر.\n"
                                       "من العصر حتى غروب الشمس.");
}

ForbiddenTimesSheetBody::ForbiddenTimesSheetBody(QWidget* parent) : QWidget(parent) {
    // Religious explanation and quoted evidence: Arabic in both interfaces.
    setLayoutDirection(Qt::RightToLeft);
    const QColor text = AppTheme::of(this).onSurface;
    const QColor muted = AppColors::mutedText(this);
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 32);
    column->setSpacing(0);
    column->addWidget(
        textLabel(QCoreApplication::translate("ForbiddenTimesSheet", "أوقات النهي"), 20, QFont::DemiBold, text));
    column->addSpacing(16);
    column->addWidget(textLabel(QCoreApplication::translate("ForbiddenTimesSheet", "أوقات يُنهى فيها عن صلاة التطوّع:"),
                                14, QFont::Normal, text, 1.7));
    column->addSpacing(4);
    for (const QString& line : forbiddenTimesSummary().split(QLatin1Char('\n'))) {
        auto* bullet = new QLabel;
        bullet->setWordWrap(true);
        bullet->setTextFormat(Qt::RichText);
        QFont f = bullet->font();
        f.setPixelSize(14);
        bullet->setFont(f);
        // All three values go in with one arg() call, which does not scan inserted text for
        // placeholders again. name() gives #rrggbb, without any alpha.
        bullet->setText(QStringLiteral("<div style=\"line-height:170%\"><span style=\"color:%1\">•&nbsp;&nbsp;</span>"
                                       "<span style=\"color:%2\">%3</span></div>")
                            .arg(gold.name(), text.name(), line.toHtmlEscaped()));
        bullet->setAccessibleName(line);
        column->addWidget(bullet);
        column->addSpacing(4);
    }
    // Adds to the 4 already left after the last bullet, so the note stands 8 below the list.
    column->addSpacing(4);
    column->addWidget(
        textLabel(QCoreApplication::translate("ForbiddenTimesSheet",
                                              "ويقدّر العلماء ارتفاع الشمس بنحو ربع ساعة بعد الشروق، والعشرون أحوط. "
                                              "ومن نسي صلاة مفروضة صلّاها إذا ذكرها."),
                  13, QFont::Normal, muted, 1.7));
    column->addSpacing(24);
    column->addWidget(
        textLabel(QCoreApplication::translate("ForbiddenTimesSheet", "من الأدلّة"), 13, QFont::Normal, muted, 0, 0.2));
    column->addSpacing(8);
    for (const Evidence& e : kEvidence) {
        // Created without a parent; adding it to the column below makes it a child of this body.
        auto* box = new EvidenceBox;
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(0);
        inner->addWidget(
            textLabel(QStringLiteral("عن") + QString::fromUtf8(e.companion) + QString::fromUtf8(e.narratorTail), 14,
                      QFont::Normal, muted));
        inner->addSpacing(2);
        inner->addWidget(textLabel(QStringLiteral("«") + QString::fromUtf8(e.text) + QStringLiteral("»"), 14,
                                   QFont::Normal, text, 1.7));
        inner->addSpacing(4);
        inner->addWidget(textLabel(QString::fromUtf8(e.source), 13, QFont::DemiBold, muted));
        column->addWidget(box);
        // Also added after the last box, so the content ends 8 + 32 = 40 above the lower edge.
        column->addSpacing(8);
    }
}

SheetRoute* openForbiddenTimesSheet(QWidget* context) {
    return openAdaptiveSheet(context, kSheetInitialSize, sheetOptions());
}

QCoro::Task<void> showForbiddenTimesSheet(QWidget* context) {
    co_await showAdaptiveSheet(context, kSheetInitialSize, sheetOptions());
}
