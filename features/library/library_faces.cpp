/*
 * Builds the page shown in place of library content that failed to load, with a way back, the
 * error and a retry button. The widget is returned without a parent, so the caller has to place or
 * own it. `context` serves the theme and the navigator, and the callbacks that run later hold it
 * weakly.
 */
#include "features/library/library_faces.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

QWidget* libraryErrorFace(const QString& title, const QString& detail, std::function<void()> retry, QWidget* context) {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("libraryErrorFace"));
    face->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    // The page behind `context` can be deleted while this face and its button still exist, so the
    // later callbacks test the guarded pointer first.
    QPointer<QWidget> from(context);
    auto* back = new GlassBackButton(
        [from] {
            if (from) RouteNavigator::maybePop(from);
        },
        42);
    back->setObjectName(QStringLiteral("libraryErrorBack"));
    // The face may be made before its page is on the navigator's stack.
    back->setVisible(RouteNavigator::canPop(context));
    // A zero timer runs once control is back in the event loop, when the page has had the chance
    // to join the stack. With `back` as the timer's context object, the call is dropped if the
    // button is deleted before then.
    QTimer::singleShot(0, back, [back, from] { back->setVisible(from && RouteNavigator::canPop(from)); });
    top->addWidget(back);
    top->addStretch(1);
    column->addLayout(top);
    column->addStretch(1);
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    column->addWidget(new FaIcon(faSolid(0xF071), 40, gold), 0, Qt::AlignHCenter);
    const QFont base = AppTheme::of(context).text.bodyMedium.font();
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("libraryErrorTitle"));
    QFont tf = base;
    setLogicalPixelSize(tf, 17);
    tf.setWeight(QFont::Bold);
    t->setFont(tf);
    t->setAlignment(Qt::AlignHCenter);
    t->setWordWrap(true);
    column->addWidget(t);
    auto* d = new QLabel(detail);
    d->setObjectName(QStringLiteral("libraryErrorDetail"));
    QFont df = base;
    setLogicalPixelSize(df, 13.5);
    d->setFont(df);
    d->setAlignment(Qt::AlignHCenter);
    d->setWordWrap(true);
    setTextColour(d, AppColors::mutedTextFor(AppTheme::of(context).dark));
    column->addWidget(d);
    column->addSpacing(8);
    auto* again = new AdaptiveButton(
        AdaptiveButton::Options{.label = QCoreApplication::translate("LibraryFaces", "إعادة المحاولة"),
                                .glyph = faSolid(0xF2F9),
                                .onPressed = std::move(retry),
                                .prominent = true});
    again->setObjectName(QStringLiteral("libraryRetry"));
    column->addWidget(again, 0, Qt::AlignHCenter);
    // The stretch above is 1 and this one 2, so a third of the free height lies above the message
    // and it sits a little over the middle.
    column->addStretch(2);
    return face;
}
