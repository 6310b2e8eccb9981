/*
 * Draws a stack of dhikr cards: a live card on top, up to two ghost cards below it, and a picture
 * of the old card while it leaves. The card turns taps, keys and long presses on its body into the
 * callbacks in its options, and shows the count that its owner reports back through setCount. The
 * deck watches the same events through its own filter, judges vertical swipes with
 * adhkarDeckStepFor, and calls the navigation callbacks. It doesn't choose the next card itself:
 * the owner answers by calling setCard, which runs the change of cards.
 */
#include "features/adhkar_collections/adhkar_deck.h"

#include "core/l10n/numerals.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/fa_icon.h"
#include "features/adhkar/adhkar_fit_view.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr qreal kCardRadius = 26;

// A translucent edge for the card and the ghosts behind it: dark brown on light themes, white on
// dark ones and fainter still on true black.
QColor edgeColor(bool dark, bool trueBlack) {
    if (!dark) return QColor(0x1F, 0x17, 0x0C, 0x1F);
    return QColor(255, 255, 255, trueBlack ? 0x14 : 0x1C);
}

QColor trackColor(bool dark, bool trueBlack) {
    if (!dark) return QColor(0x3A, 0x28, 0x12, 0x1A);
    return QColor(255, 255, 255, trueBlack ? 0x1E : 0x26);
}

// A 48 × 48 target with one glyph (and optionally a label beside it).
class CardButton : public QAbstractButton {
public:
    // An empty action leaves the button visible but disabled, as with the previous button when the
    // card was given no onPrevious.
    CardButton(FaGlyph glyph, QString label, std::function<void()> action, QWidget* parent, bool withText = false)
        : QAbstractButton(parent), m_glyph(glyph), m_withText(withText) {
        setAccessibleName(label);
        setToolTip(label);
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setEnabled(static_cast<bool>(action));
        if (action) connect(this, &QAbstractButton::clicked, this, [action] { action(); });
    }
    // Glyph, colour and words change together, so the tooltip and the screen reader name follow
    // the state that the picture shows.
    void setGlyph(FaGlyph glyph, QColor color, QString label) {
        m_glyph = glyph;
        m_color = color;
        setAccessibleName(label);
        setToolTip(label);
        setText(label);
        update();
    }
    void setColor(QColor color) {
        m_color = color;
        update();
    }
    // Measures the label in the font paintEvent draws it with; change both together. A label 60
    // wide gives 18 + 8 + 60 + 20 = 106, and short ones never go below the 48 touch size.
    QSize sizeHint() const override {
        if (!m_withText) return {48, 48};
        return {qMax(48, 18 + 8 + QFontMetrics(adhkarReaderFont(14, QFont::Bold)).horizontalAdvance(text()) + 20), 48};
    }
    // The same as the size hint, so a narrow row can't squeeze the button below its touch size or
    // cut its label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without a colour of its own the button takes the theme's at each paint, so it follows a
        // change of theme; a colour that was set stays until it is set again.
        QColor c = m_color.isValid() ? m_color : AppTheme::of(this).onSurface;
        if (!isEnabled()) c = withOpacity(c, 0.3);
        if (hasFocus()) {
            p.setPen(QPen(AppColors::accentMark(this), 1.5));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
        }
        if (!m_withText) {
            FaIcon::paint(p, QRectF(rect()).adjusted(14, 14, -14, -14), m_glyph, 18, c);
            return;
        }
        QColor fill = QColor::fromRgba(AppColors::kAccentGold);
        fill.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The pill is 32 high inside the 48 pixel target. At a width of 106 it runs from 2 to 104,
        // the icon starts at 76 and the label gets 10 to 70, which is the 60 that sizeHint
        // counted.
        const QRectF pill = QRectF(rect()).adjusted(2, 8, -2, -8);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        // Right to left: the glyph at the right, then the label.
        const QRectF icon(pill.right() - 12 - 16, pill.center().y() - 8, 16, 16);
        FaIcon::paint(p, icon, m_glyph, 16, c);
        p.setPen(c);
        p.setFont(adhkarReaderFont(14, QFont::Bold));
        p.drawText(QRectF(pill.left() + 8, pill.top(), icon.left() - 6 - pill.left() - 8, pill.height()),
                   Qt::AlignVCenter | Qt::AlignRight, text());
    }

private:
    FaGlyph m_glyph;
    QColor m_color;
    bool m_withText;
};

// The card's body for assistive technology: one button that reads the
// spoken label, counts on its press and offers the card's other moves as
// actions; the text and the chip inside it are not read a second time.
class AdhkarDeckBodyAccessible : public QAccessibleWidget {
public:
    AdhkarDeckBodyAccessible(QWidget* body, AdhkarDeckCard* card)
        : QAccessibleWidget(body, QAccessible::Button), m_card(card) {}

    // The name comes from the card's options on each request, so it can't lag behind
    // setSpokenLabel. Once the card is gone the QPointer is null and the base class answers.
    QString text(QAccessible::Text t) const override {
        if (!m_card) return QAccessibleWidget::text(t);
        if (t == QAccessible::Name) return m_card->options().spokenLabel;
        if (t == QAccessible::Description) return AdhkarDeckCard::countHint();
        return QAccessibleWidget::text(t);
    }
    // Reports no children, which is what keeps the text and the chip from being read again after
    // the body's name.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return m_card ? m_card->accessibleActions() : QStringList(); }
    // Only the press action carries Qt's own fixed name and needs a local text; the names of the
    // others are already translated.
    QString localizedActionDescription(const QString& name) const override {
        return name == pressAction() ? AdhkarDeckCard::countHint() : name;
    }
    void doAction(const QString& name) override {
        if (m_card) m_card->runAccessibleAction(name);
    }

private:
    QPointer<AdhkarDeckCard> m_card;
};

// Called by Qt for objects of many kinds, so it accepts only a widget with the body's object name
// whose parent is a deck card. Returning null leaves the object to the other factories. Renaming
// the body or giving it another parent would switch off its special interface without any error.
QAccessibleInterface* adhkarDeckBodyFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || object->objectName() != QLatin1String("adhkarDeckBody")) return nullptr;
    auto* body = static_cast<QWidget*>(object);
    auto* card = dynamic_cast<AdhkarDeckCard*>(body->parentWidget());
    return card ? new AdhkarDeckBodyAccessible(body, card) : nullptr;
}

}  // namespace

// Follows Arabic number agreement: one and two have words of their own, 3 to 10 take the plural
// noun, and from 11 on the noun is singular again. So 7 gives مرات and 33 gives مرة. Zero and
// negative numbers read as once.
QString adhkarTimesAr(int n) {
    if (n <= 1) return QCoreApplication::translate("AdhkarDeck", "مرة واحدة");
    if (n == 2) return QCoreApplication::translate("AdhkarDeck", "مرتين");
    if (n <= 10) return QCoreApplication::translate("AdhkarDeck", "%1 مرات").arg(formatNumber(n));
    return QCoreApplication::translate("AdhkarDeck", "%1 مرة").arg(formatNumber(n));
}

// Builds the sentence a screen reader speaks: position, text, state and, if not blank, the source.
// Completion is tested first, so a count above the target still reads as complete. With 5 of 33
// done it says how many were said; with none it says how often to say it.
QString adhkarDhikrLabel(int done, int position, const QString& source, int target, const QString& text, int total) {
    QString status;
    if (done >= target)
        status = QCoreApplication::translate("AdhkarDeck", "اكتمل");
    else if (done == 0)
        status = QCoreApplication::translate("AdhkarDeck", "يُقال %1").arg(adhkarTimesAr(target));
    else
        status =
            QCoreApplication::translate("AdhkarDeck", "قيل %1 من %2").arg(formatNumber(done), formatNumber(target));
    QStringList parts{
        QCoreApplication::translate("AdhkarDeck", "الذكر %1 من %2").arg(formatNumber(position), formatNumber(total)),
        text.trimmed(), status};
    if (!source.trimmed().isEmpty()) parts << source.trimmed();
    return parts.join(QStringLiteral(". "));
}

AdhkarDeckStep adhkarDeckStepFor(const AdhkarDeckGesture& g) {
    const QPointF delta = g.end - g.start;
    const double dx = std::abs(delta.x());
    const double dy = std::abs(delta.y());
    // At least 1, so a gesture that starts and ends within the same millisecond doesn't divide by
    // zero.
    const double duration = std::clamp<qint64>(g.durationMs, 1, 100000);
    if (dy < 48 || dy < 1.5 * dx || dy / duration < 0.25) return AdhkarDeckStep::none;
    if (delta.y() >= 0) {
        // Down: the text goes back to its top first.
        if (g.scroll && std::max(0.0, g.scroll->pixels - g.scroll->minExtent) >= 1) return AdhkarDeckStep::none;
        return g.canGoBack ? AdhkarDeckStep::back : AdhkarDeckStep::none;
    }
    // Up: the text must be at its end first, with less than one pixel left to scroll. A text that
    // fits has no scroll value and skips the test.
    if (g.scroll && std::max(0.0, g.scroll->maxExtent - g.scroll->pixels) >= 1) return AdhkarDeckStep::none;
    return g.canGoNext ? AdhkarDeckStep::next : AdhkarDeckStep::none;
}

// The state chip and the progress line under the text; the chip's text
// cross-fades and the line grows when the count changes.
class AdhkarDeckStatus : public QWidget {
public:
    // Transparent for the mouse, so a press on the chip or the line reaches the body behind it and
    // counts like one on the text.
    explicit AdhkarDeckStatus(AdhkarDeckCard* card) : QWidget(card), m_card(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(58);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        m_fade.setDuration(200);
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_text = m_card->statusText();
    }
    // Called after the card's options hold the new count, since it reads the new text from the
    // card. A call that leaves the text the same starts no fade.
    void changed() {
        const QString next = m_card->statusText();
        if (next == m_text) return;
        m_previous = m_text;
        m_text = next;
        m_fade.stop();
        if (platformReducesMotion()) {
            // With no old text and the fade stopped, paintEvent takes t as 1 and shows the new
            // text at once.
            m_previous.clear();
            update();
            return;
        }
        m_fade.start();
    }
    QString shownText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal t = m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toReal() : 1.0;
        const auto& o = m_card->options();
        const bool complete = o.done >= o.target;
        const QFont font = adhkarReaderFont(14, QFont::Bold);
        const auto chip = [&](const QString& text, bool done, qreal opacity) {
            if (text.isEmpty() || opacity <= 0) return;
            p.save();
            p.setOpacity(opacity);
            const qreal glyph = done ? 20 : 0;
            // 32 is the padding of 16 on both sides, and a finished chip adds 20 for its check
            // mark. A text 80 wide then gives a box of 132; taking off the padding and the mark
            // leaves exactly 80 for the words.
            const qreal w = QFontMetricsF(font).horizontalAdvance(text) + 32 + glyph;
            const QRectF box((width() - w) / 2, 4, w, 32);
            const QColor ink = done ? AppColors::accentInk(this) : AppTheme::of(this).onSurface;
            p.setPen(QPen(done ? AppColors::accentMark(this) : withOpacity(AppColors::mutedText(this), 0.5), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
            QRectF textBox = box.adjusted(16, 0, -16, 0);
            if (done) {
                FaIcon::paint(p, QRectF(textBox.right() - 16, box.center().y() - 8, 16, 16), faSolid(0xF00C), 14, ink);
                textBox.setRight(textBox.right() - glyph);
            }
            p.setFont(font);
            p.setPen(ink);
            p.drawText(textBox, Qt::AlignCenter, text);
            p.restore();
        };
        chip(m_previous, !complete, 1 - t);
        chip(m_text, complete, t);
        // The line: a track with the done share from the start (right) edge.
        const bool dark = AppColors::isDark(this);
        // The status is 58 high, so the line lies from 48 to 52, below the chip that ends at 36.
        const QRectF track(24, height() - 10, width() - 48, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(trackColor(dark, AppColors::trueBlack()));
        p.drawRoundedRect(track, 2, 2);
        // The card animates this value and asks for the repaints; here it is only read. On a track
        // 300 wide a share of 0.25 fills the last 75 pixels at the right.
        const qreal share = std::clamp(m_card->progressShown(), 0.0, 1.0);
        if (share > 0) {
            p.setBrush(AppColors::accentMark(this));
            p.drawRoundedRect(QRectF(track.right() - track.width() * share, track.top(), track.width() * share, 4), 2,
                              2);
        }
    }

private:
    AdhkarDeckCard* m_card;
    QString m_text, m_previous;
    QVariantAnimation m_fade;
};

// The options are moved into the member before anything else, and the child widgets are built from
// there. A callback that is missing at this point disables its button for the card's whole life,
// so a new set of callbacks needs a new card.
AdhkarDeckCard::AdhkarDeckCard(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("adhkarDeckCard"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    m_previous = new CardButton(faSolid(0xF077), QCoreApplication::translate("AdhkarDeck", "الذكر السابق"),
                                m_options.onPrevious, this);
    m_next = new CardButton(faSolid(0xF078), QCoreApplication::translate("AdhkarDeck", "الذكر التالي"),
                            m_options.onNext, this);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("adhkarDeckCounter"));
    m_counter->setFont(adhkarReaderFont(14, QFont::Bold));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setContentsMargins(14, 4, 14, 4);
    // Numbers read left to right: "3 / 12".
    m_counter->setText(QChar(0x2066) + formatNumber(m_options.position) + QStringLiteral(" / ") +
                       formatNumber(m_options.total) + QChar(0x2069));
    setTextColour(m_counter, AppColors::accentInk(this));
    top->addStretch(1);
    top->addWidget(m_previous);
    top->addWidget(m_counter);
    top->addWidget(m_next);
    top->addStretch(1);
    column->addLayout(top);

    // A static local is initialised once per process, so the factory is installed with the first
    // card and not again for later ones. It comes before the body is created, so Qt can't build a
    // standard interface for it first.
    static const bool accessibleBody = (QAccessible::installFactory(adhkarDeckBodyFactory), true);
    Q_UNUSED(accessibleBody);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("adhkarDeckBody"));
    m_body->setFocusPolicy(Qt::StrongFocus);
    m_body->setAccessibleName(m_options.spokenLabel);
    m_body->setAccessibleDescription(countHint());
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(6);
    m_fit = new AdhkarFitView(m_options.pieces, 22, 560, m_body);
    // The text's soft edges fade into the card, not into the page.
    QPalette fitPalette = m_fit->palette();
    fitPalette.setColor(QPalette::Window, surfaceColor(AppColors::isDark(this), AppColors::trueBlack()));
    m_fit->setPalette(fitPalette);
    // Larger text on big screens, judged by the shorter side: 1080 by 1920 is scaled by 1.35,
    // while 390 by 844 keeps the normal size.
    if (const QScreen* screen = QApplication::primaryScreen();
        screen && std::min(screen->size().width(), screen->size().height()) >= 600)
        m_fit->setTextScale(1.35);
    bodyColumn->addWidget(m_fit, 1);
    // The bar starts at its real share without animation. max avoids dividing by a target of zero,
    // and the clamp holds a count beyond the target at a full bar.
    m_progressShown = std::clamp(double(m_options.done) / std::max(1, m_options.target), 0.0, 1.0);
    // Built with the card, which it reads its data from, then moved under the body so that it
    // takes part in the body's layout and events.
    m_status = new AdhkarDeckStatus(this);
    m_status->setParent(m_body);
    bodyColumn->addWidget(m_status);
    column->addWidget(m_body, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    m_source = new CardButton(faRegular(0xF058), QCoreApplication::translate("AdhkarDeck", "المصدر"),
                              m_options.onSource, this, true);
    static_cast<CardButton*>(m_source)->setColor(AppColors::accentInk(this));
    bottom->addWidget(m_source);
    bottom->addStretch(1);
    // Unlike the other buttons, which are shown disabled, this one isn't created at all without
    // its callback, so m_undo must be tested before use.
    if (m_options.onUndo) {
        m_undo = new CardButton(faSolid(0xF2EA), QCoreApplication::translate("AdhkarDeck", "تراجع عن عدّة"),
                                m_options.onUndo, this);
        bottom->addWidget(m_undo);
    }
    m_save = new CardButton(faRegular(0xF02E), QCoreApplication::translate("AdhkarDeck", "احفظ في أذكاري"),
                            m_options.onSave, this);
    bottom->addWidget(m_save);
    m_share =
        new CardButton(faSolid(0xE09A), QCoreApplication::translate("AdhkarDeck", "مشاركة"), m_options.onShare, this);
    bottom->addWidget(m_share);
    column->addLayout(bottom);
    refreshSave();

    // Animates the share that the status line paints. Its start and end values are set by setCount
    // for each change.
    m_progress = new QVariantAnimation(this);
    m_progress->setDuration(260);
    connect(m_progress, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progressShown = v.toDouble();
        m_status->update();
    });

    m_longPress.setSingleShot(true);
    m_longPress.setInterval(500);
    // The flag is set before the callback, so the release that follows a long press is not counted
    // as a tap.
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        if (m_options.onShareAsPicture) m_options.onShareAsPicture();
    });
    // Mouse events go to the child under the pointer, so the body and all its descendants are
    // watched. This has to stay after the text and the status are in place; children added later
    // would not be covered.
    m_body->installEventFilter(this);
    for (QWidget* w : m_body->findChildren<QWidget*>()) w->installEventFilter(this);
}

QString AdhkarDeckCard::countHint() { return QCoreApplication::translate("AdhkarDeck", "عُدّ"); }

// Undo, next and previous are offered only when they can run. Press and share as picture are
// always listed, and do nothing if their callback is empty.
QStringList AdhkarDeckCard::accessibleActions() const {
    QStringList names{QAccessibleActionInterface::pressAction()};
    if (m_options.onUndo) names << QCoreApplication::translate("AdhkarDeck", "تراجع عن عدّة");
    if (m_options.onNext) names << QCoreApplication::translate("AdhkarDeck", "الذكر التالي");
    if (m_options.onPrevious) names << QCoreApplication::translate("AdhkarDeck", "الذكر السابق");
    names << QCoreApplication::translate("AdhkarDeck", "مشاركة كصورة");
    return names;
}

// Finds the callback by its translated name, so the strings here must stay the same as those in
// accessibleActions. Names that aren't offered are turned away first, which is why the last branch
// can take whatever is left as share as picture.
void AdhkarDeckCard::runAccessibleAction(const QString& name) {
    if (!accessibleActions().contains(name)) return;
    const std::function<void()>* action = nullptr;
    if (name == QAccessibleActionInterface::pressAction())
        action = &m_options.onTap;
    else if (name == QCoreApplication::translate("AdhkarDeck", "تراجع عن عدّة"))
        action = &m_options.onUndo;
    else if (name == QCoreApplication::translate("AdhkarDeck", "الذكر التالي"))
        action = &m_options.onNext;
    else if (name == QCoreApplication::translate("AdhkarDeck", "الذكر السابق"))
        action = &m_options.onPrevious;
    else
        action = &m_options.onShareAsPicture;
    // A copy: the action may replace this card.
    if (const std::function<void()> run = *action) run();
}

// The option is stored before the event is sent, because the accessible interface reads the name
// from the options when assistive technology asks for it.
void AdhkarDeckCard::setSpokenLabel(const QString& label) {
    if (label == m_options.spokenLabel) return;
    m_options.spokenLabel = label;
    m_body->setAccessibleName(label);
    // The body is a live region: a new count is read out.
    QAccessibleEvent changed(m_body, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

// Shared with the deck, which mixes its ghost cards from the same colour, and with the text view,
// whose soft edges fade into it.
QColor AdhkarDeckCard::surfaceColor(bool dark, bool trueBlack) {
    if (!dark) return QColor(0xFF, 0xFD, 0xF8);
    return trueBlack ? QColor(0x12, 0x12, 0x12) : QColor(0x24, 0x22, 0x1E);
}

// Names the time that comes next, not the last one done: with 2 of 33 done it says the third of
// 33. A target of one reads simply as once, and a finished item gives its whole number of times.
QString AdhkarDeckCard::statusText() const {
    const int done = m_options.done, target = m_options.target;
    if (done >= target) return QCoreApplication::translate("AdhkarDeck", "اكتمل · %1").arg(adhkarTimesAr(target));
    if (target <= 1) return QCoreApplication::translate("AdhkarDeck", "مرة واحدة");
    return QCoreApplication::translate("AdhkarDeck", "المرة %1 من %2")
        .arg(formatNumber(done + 1), formatNumber(target));
}

// Updates the card in place. The options go first, since the status takes its text from them; then
// the line moves from the share on screen to the new one. From 3 to 4 of 12 it grows from 0.25 to
// about 0.33, and an undo runs it back the same way.
void AdhkarDeckCard::setCount(int done, int target) {
    if (done == m_options.done && target == m_options.target) return;
    m_options.done = done;
    m_options.target = target;
    static_cast<AdhkarDeckStatus*>(m_status)->changed();
    const double share = std::clamp(double(done) / std::max(1, target), 0.0, 1.0);
    // Stopped in both cases, so a run that is still going can't overwrite the share set directly
    // below.
    m_progress->stop();
    if (platformReducesMotion()) {
        m_progressShown = share;
        m_status->update();
    } else {
        m_progress->setStartValue(m_progressShown);
        m_progress->setEndValue(share);
        m_progress->start();
    }
}

void AdhkarDeckCard::setSaved(bool saved) {
    m_options.saved = saved;
    refreshSave();
}

// Sets the glyph, colour and words from the saved flag. The constructor calls it too, so the
// starting look and later changes come from one place.
void AdhkarDeckCard::refreshSave() {
    auto* save = static_cast<CardButton*>(m_save);
    if (m_options.saved)
        save->setGlyph(faSolid(0xF02E), AppColors::accentInk(this),
                       QCoreApplication::translate("AdhkarDeck", "في أذكاري"));
    else
        save->setGlyph(faRegular(0xF02E), AppColors::mutedText(this),
                       QCoreApplication::translate("AdhkarDeck", "احفظ في أذكاري"));
}

void AdhkarDeckCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    QPainterPath shape;
    // The half pixel inset puts the one pixel edge on whole pixels and inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    p.fillPath(shape, surfaceColor(dark, AppColors::trueBlack()));
    p.setPen(QPen(edgeColor(dark, AppColors::trueBlack()), 1));
    p.drawPath(shape);
    // The counter's pill: a faint gold behind the numbers.
    QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    gold.setAlphaF(dark ? 0.16 : 0.12);
    // The counter is a direct child, so its geometry is already in the card's coordinates;
    // children paint after their parent, which puts the numbers on top of the pill.
    const QRectF pill = QRectF(m_counter->geometry());
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
}

// Tells a tap from a drag and from a long press. Mouse events are only watched and still reach
// their widget, so text scrolling keeps working; just the counting keys are consumed.
bool AdhkarDeckCard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // A second tap within the double-click interval arrives as a double
    // click in place of its press: it is a tap like any other.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) break;
        // Global positions are used because the watched widgets each have their own coordinates.
        m_pressAt = e->globalPosition();
        m_longPressed = false;
        m_longPress.start();
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // More than 10 pixels of movement gives up both the tap and the long press, and moving
        // back doesn't restore them. A swipe that the deck accepts is at least 48 long, so one
        // gesture can't both count and step.
        if (m_pressAt && QLineF(*m_pressAt, e->globalPosition()).length() > 10) {
            m_pressAt.reset();
            m_longPress.stop();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        m_longPress.stop();
        const bool tap = m_pressAt && !m_longPressed && e->button() == Qt::LeftButton &&
                         QLineF(*m_pressAt, e->globalPosition()).length() <= 10;
        // Cleared before the callback. A release that a child ignores is passed on to its parent
        // and comes through this filter again; with no press position left it can't count twice.
        m_pressAt.reset();
        if (tap && m_options.onTap) m_options.onTap();
        break;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        // Only keys sent to the body itself count. They are consumed even when held down or
        // without a callback, so they don't act elsewhere.
        if (watched == m_body &&
            (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            // A held key counts once, not at the keyboard's repeat rate.
            if (!e->isAutoRepeat() && m_options.onTap) m_options.onTap();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

AdhkarDeck::AdhkarDeck(int depth, QWidget* parent) : QWidget(parent), m_depth(std::clamp(depth, 0, 2)) {
    setObjectName(QStringLiteral("adhkarDeck"));
    setFocusPolicy(Qt::StrongFocus);
    m_in = new QVariantAnimation(this);
    m_in->setStartValue(0.0);
    m_in->setEndValue(1.0);
    m_in->setEasingCurve(QEasingCurve::OutCubic);
    m_out = new QVariantAnimation(this);
    m_out->setStartValue(0.0);
    m_out->setEndValue(1.0);
    m_out->setEasingCurve(QEasingCurve::InCubic);
    // Slides and fades the new card in. The target is computed at each step, so a resize during
    // the run is followed. Going forward at a height of 500, the card starts 0.22 × 500 = 110
    // pixels too low and rises into place; going back it comes from above.
    connect(m_in, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (!m_card) return;
        const qreal t = v.toReal();
        const QRect target = cardRect();
        const int dy = m_lastSlid ? qRound((1 - t) * m_direction * 0.22 * target.height()) : 0;
        m_card->setGeometry(target.translated(0, dy));
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_card->graphicsEffect())) fade->setOpacity(t);
        update();
    });
    // Puts the card exactly in place and removes the opacity effect, which Qt then deletes. This
    // signal comes only when a run reaches its end, not after stop().
    connect(m_in, &QVariantAnimation::finished, this, [this] {
        if (!m_card) return;
        m_card->setGeometry(cardRect());
        m_card->setGraphicsEffect(nullptr);
    });
    connect(m_out, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_outT = v.toReal();
        update();
    });
    // The picture is needed only while it leaves; a null pixmap also tells paintEvent that there
    // is nothing to draw.
    connect(m_out, &QVariantAnimation::finished, this, [this] {
        m_outgoing = QPixmap();
        update();
    });
}

bool AdhkarDeck::isAnimating() const {
    return m_in->state() == QAbstractAnimation::Running || m_out->state() == QAbstractAnimation::Running;
}

// While a card is coming in, its animation reads cardRect at each step and takes up the new depth
// by itself, so the geometry is set here only at rest.
void AdhkarDeck::setDepth(int depth) {
    depth = std::clamp(depth, 0, 2);
    if (depth == m_depth) return;
    m_depth = depth;
    if (m_card && m_in->state() != QAbstractAnimation::Running) m_card->setGeometry(cardRect());
    update();
}

// Leaves 11 pixels at the bottom for each ghost card, so a depth of 2 shortens the live card by
// 22.
QRect AdhkarDeck::cardRect() const { return rect().adjusted(0, 0, 0, -m_depth * 11); }

// A step needs both its flag and its callback; with either missing, swipes and keys in that
// direction do nothing.
void AdhkarDeck::setNavigation(bool canGoBack, bool canGoNext, std::function<void()> back, std::function<void()> next) {
    m_canBack = canGoBack;
    m_canNext = canGoNext;
    m_back = std::move(back);
    m_next = std::move(next);
}

// Takes the card over as a child and retires the one before it. The first card, or a new card with
// the same key, is put in place without animation; a different key runs the change. Any direction
// of zero or more counts as forward.
void AdhkarDeck::setCard(AdhkarDeckCard* card, qint64 key, int direction) {
    const bool changed = m_card && key != m_key;
    AdhkarDeckCard* old = m_card;
    m_in->stop();
    m_out->stop();
    // The picture must be taken while the old card still exists. If the card or the deck is hidden
    // there is nothing to see leaving, so none is taken.
    if (changed && old && old->isVisible() && isVisible()) {
        m_outgoing = old->grab();
        m_outT = 0;
        m_outDirection = direction >= 0 ? 1 : -1;
    } else {
        m_outgoing = QPixmap();
    }
    // Deleted later and not at once, because this call can come from a callback that the old
    // card's own event is still running.
    if (old && old != card) old->deleteLater();
    m_card = card;
    m_key = key;
    m_direction = direction >= 0 ? 1 : -1;
    // Forgets a press made on the old card, so its release can't step again from the new one.
    m_start.reset();
    // Qt hides a widget when it gets a new parent, which is why show() has to follow.
    card->setParent(this);
    card->setGeometry(cardRect());
    watch(card);
    card->show();
    if (!changed) return;
    const bool reduced = platformReducesMotion();
    // With reduced motion the cards only fade. Both the incoming animation and the painted picture
    // read this flag, so it is set before either starts.
    m_lastSlid = !reduced;
    m_lastIn = reduced ? kReducedInMs : kInMs;
    m_in->setDuration(m_lastIn);
    m_out->setDuration(reduced ? kReducedOutMs : kOutMs);
    if (!m_outgoing.isNull()) m_out->start();
    // The new card fades in over the old one, which the deck paints as a
    // picture while it leaves.
    auto* fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0);
    card->setGraphicsEffect(fade);
    m_in->start();
}

// Covers only the children that exist now, so the card must be fully built. Qt runs the filter
// installed last first, so on the body the deck sees an event before the card does.
void AdhkarDeck::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* w : widget->findChildren<QWidget*>()) w->installEventFilter(this);
}

// An empty result means the text fits and has no scroll position that could hold back a step.
std::optional<AdhkarDeckScroll> AdhkarDeck::scrollOfCard() const {
    if (!m_card || !m_card->fitView()->inScrollMode() || !m_card->fitView()->scrollArea()) return std::nullopt;
    const QScrollBar* bar = m_card->fitView()->scrollArea()->verticalScrollBar();
    return AdhkarDeckScroll{double(bar->value()), double(bar->minimum()), double(bar->maximum())};
}

// Counts the pointers that are down. A second one drops the start, and it stays dropped until a
// new press begins with no other pointer held.
void AdhkarDeck::pointerDown(const QPointF& at, int pointers) {
    m_pointers = std::clamp(m_pointers + pointers, 0, 10);
    // A gesture of more than one pointer never steps.
    if (m_pointers > 1) {
        m_start.reset();
        return;
    }
    m_start = at;
    m_startTime.start();
}

void AdhkarDeck::pointerUp(const QPointF& at, bool cancelled) {
    m_pointers = std::clamp(m_pointers - 1, 0, 10);
    // Takes the start away while reading it, so a gesture is judged once even if another release
    // follows.
    const auto start = std::exchange(m_start, std::nullopt);
    if (!start || cancelled) return;
    const AdhkarDeckStep step = adhkarDeckStepFor(
        {*start, at, m_startTime.elapsed(), scrollOfCard(), m_canBack && bool(m_back), m_canNext && bool(m_next)});
    // The callbacks come last, since they may replace the card whose scroll position was read just
    // above.
    if (step == AdhkarDeckStep::back)
        m_back();
    else if (step == AdhkarDeckStep::next)
        m_next();
}

bool AdhkarDeck::eventFilter(QObject* watched, QEvent* event) {
    // The press of a quick second tap comes as a double click only.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        const std::tuple<int, quint64, QPointF> seen{int(event->type()), e->timestamp(), e->globalPosition()};
        // A mouse event that a child ignores is passed to its parents and meets this filter again.
        // Equal type, time and position mark it as the same event; without this a single press
        // would count as two pointers and cancel its own swipe.
        if (seen == m_lastEvent) return QWidget::eventFilter(watched, event);
        m_lastEvent = seen;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pointerDown(static_cast<QMouseEvent*>(event)->globalPosition(), 1);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pointerUp(static_cast<QMouseEvent*>(event)->globalPosition(), false);
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* e = static_cast<QTouchEvent*>(event);
        for (const QEventPoint& point : e->points()) {
            // Touch points go one by one through the same two functions as the mouse, so a second
            // finger raises the count and drops the swipe.
            if (point.state() == QEventPoint::Pressed) pointerDown(point.globalPosition(), 1);
            if (point.state() == QEventPoint::Released)
                pointerUp(point.globalPosition(), event->type() == QEvent::TouchCancel);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Down goes on and Up goes back. The scroll position isn't asked here, so unlike a swipe a key
// steps even from the middle of a long text.
void AdhkarDeck::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && m_canNext && m_next) {
        m_next();
        return;
    }
    if (event->key() == Qt::Key_Up && m_canBack && m_back) {
        m_back();
        return;
    }
    QWidget::keyPressEvent(event);
}

// During the entrance the animation sets the geometry from the current size, so setting it here as
// well would undo the slide for a moment.
void AdhkarDeck::resizeEvent(QResizeEvent*) {
    if (m_card && m_in->state() != QAbstractAnimation::Running) m_card->setGeometry(cardRect());
}

void AdhkarDeck::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QColor surface = AdhkarDeckCard::surfaceColor(dark, AppColors::trueBlack());
    const QColor background = palette().color(QPalette::Window);
    // Ghost cards: each deeper one narrower and further down, fading into
    // the page.
    for (int n = m_depth; n >= 1; --n) {
        // At a depth of 2 the first ghost is inset by 14 at the sides and 11 at top and bottom;
        // the second by 28 at the sides and 22 at the top, and it reaches the deck's lower edge.
        // Each therefore shows an 11 pixel strip below the card above it.
        const QRectF r = QRectF(rect()).adjusted(n * 14, n * 11, -n * 14, -(m_depth * 11 - n * 11));
        // The first ghost takes 18% of the page's colour and the second 36%.
        const qreal mix = n * 0.18;
        const QColor fill = QColor::fromRgbF(surface.redF() * (1 - mix) + background.redF() * mix,
                                             surface.greenF() * (1 - mix) + background.greenF() * mix,
                                             surface.blueF() * (1 - mix) + background.blueF() * mix);
        QPainterPath shape;
        shape.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
        p.fillPath(shape, fill);
        p.setPen(QPen(edgeColor(dark, AppColors::trueBlack()), 1));
        p.drawPath(shape);
    }
    if (!m_outgoing.isNull()) {
        const QRect target = cardRect();
        // The old card leaves against the side the new one comes from: going forward at a height
        // of 500 it ends 90 pixels higher, fading as it goes. It is painted by the deck itself, so
        // it lies under the new card.
        const int dy = m_lastSlid ? qRound(m_outT * m_outDirection * -0.18 * target.height()) : 0;
        p.setOpacity(1 - m_outT);
        p.drawPixmap(target.translated(0, dy).topLeft(), m_outgoing);
    }
}
