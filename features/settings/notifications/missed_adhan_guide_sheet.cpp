/*
 * Builds and shows a sheet telling the user that the phone's maker stopped the program in the
 * background, with numbered steps to allow it. missedAdhanGuideBody turns an OemGuide into the
 * content, and presentMissedAdhanGuideSheet puts that content into an adaptive sheet and waits for
 * it. One button opens the settings for the guide's family; the other stores the wish not to see
 * the guide again.
 */
#include "features/settings/notifications/missed_adhan_guide_sheet.h"

#include "features/settings/notifications/notice_sheet_text.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "platform/prefs/preferences.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A step's number in a small gold circle.
class StepNumber : public QWidget {
public:
    // The number is turned into text once, here. As it is painted rather than held by a label, the
    // accessible name is what lets a screen reader find it.
    explicit StepNumber(int number) : m_text(formatNumber(number)) {
        setObjectName(QStringLiteral("guideStepNumber"));
        setAccessibleName(m_text);
        setFixedSize(24, 24);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // No pen while the circle is filled, so it gets no outline; the white pen for the number
        // is set afterwards.
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::gold());
        p.drawEllipse(rect());
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

}  // namespace

QWidget* missedAdhanGuideBody(const OemGuide& guide) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("missedAdhanGuide"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 10, 20, 24);
    column->setSpacing(12);
    column->addWidget(new KitHandle(QStringLiteral("notice")), 0, Qt::AlignHCenter);
    column->addWidget(
        noticeSheetText(QCoreApplication::translate("MissedAdhanGuideSheet", "يبدو أن أذانًا فاتك"), 20, QFont::Bold));
    // The brand is filled in after translation, so the lookup uses the fixed text with its %1.
    auto* why = noticeSheetText(
        QCoreApplication::translate("MissedAdhanGuideSheet",
                                    "هاتف %1 أوقف التطبيق في الخلفية فلم يصل التنبيه في وقته. اسمح له مرة واحدة:")
            .arg(guide.brand),
        14, QFont::Normal);
    setTextColour(why, AppColors::mutedText(body));
    column->addWidget(why);
    // Steps count from 0 in the list and from 1 on screen. A guide without steps still gets its
    // heading and both buttons.
    for (int i = 0; i < guide.steps.size(); ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        // Aligned to the top, so the number stays level with the start of a step that takes
        // several lines.
        line->addWidget(new StepNumber(i + 1), 0, Qt::AlignTop);
        line->addWidget(noticeSheetText(guide.steps.at(i), 14, QFont::Normal), 1);
        column->addLayout(line);
    }
    auto* open = new KitButton(QStringLiteral("sheetPrimary"),
                               QCoreApplication::translate("MissedAdhanGuideSheet", "افتح الإعدادات"));
    open->setObjectName(QStringLiteral("guideOpenSettings"));
    // The family is copied because the guide is only a reference and may be gone by the time of
    // the click. This button leaves the sheet open.
    QObject::connect(open, &QAbstractButton::clicked, body,
                     [family = guide.family] { startDetached(OemBackgroundGuide::openSettings(family)); });
    column->addWidget(open);
    auto* never = new KitButton(QStringLiteral("sheetText"),
                                QCoreApplication::translate("MissedAdhanGuideSheet", "لا تُظهره مجددًا"));
    never->setObjectName(QStringLiteral("guideNeverAgain"));
    // The choice is stored before the sheet closes. A body that stands in no sheet has no route,
    // and then only the choice is stored.
    QObject::connect(never, &QAbstractButton::clicked, body, [body] {
        Preferences::instance().setBool(QLatin1String(OemBackgroundGuide::kOffKey), true);
        if (SheetRoute* route = SheetRoute::of(body)) route->close();
    });
    column->addWidget(never);
    column->addStretch();
    return body;
}

// The guide is taken by value, as a coroutine may go on after its caller's object has gone. The
// sheet's result is dropped, and the stored wish not to see the guide is not looked at here.
QCoro::Task<void> presentMissedAdhanGuideSheet(QWidget* context, OemGuide guide) {
    AdaptiveSheetOptions options;
    options.builder = [guide](QWidget*) { return missedAdhanGuideBody(guide); };
    options.maxSize = 0.9;
    (void)co_await showAdaptiveSheet(context, 0.62, std::move(options));
}
