/*
 * Builds the full-page form of one surah's information: a right-to-left bar of controls above a
 * centred view. The constructor wires everything, then calls onScale() and subscribes it to the
 * shared study text size. The two size buttons write only to that shared value, and the view and
 * the buttons' enabled state follow through the subscription. Copy and share both draw on the
 * plain text of the stored facts, not on what is on screen. Colours are worked out from the theme
 * while building and again when the palette changes.
 */
#include "features/quran/cards/surah_info_screen.h"

#include "core/services/study_text_scale.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/share_sheet.h"
#include "features/quran/cards/card_pages.h"
#include "features/quran/cards/card_widgets.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// True black is consulted only once the theme is known to be dark, so a light theme keeps its own
// background whatever that setting says.
QColor background(const QWidget* context) {
    if (!AppColors::isDark(context)) return QColor::fromRgba(0xFFFAFAF6);
    return AppColors::trueBlack() ? QColor(Qt::black) : QColor::fromRgba(0xFF15130F);
}
QColor ink(const QWidget* context) {
    return AppColors::isDark(context) ? QColor::fromRgba(0xFFF0EDE6) : QColor::fromRgba(0xFF2E251B);
}
QColor muted(const QWidget* context) {
    if (!AppColors::isDark(context)) return QColor::fromRgba(0xFF8B8174);
    return AppColors::trueBlack() ? QColor::fromRgba(0xFFA3A3A3) : QColor::fromRgba(0xFFA29E94);
}

// The bar's title: one line that ends in an ellipsis when the bar is too
// narrow for it, rather than being cut off mid-letter.
class ElidedTitle : public QLabel {
public:
    using QLabel::QLabel;
    // Measured against the width at the moment of the call, and used by paintEvent too, so the
    // answer is what a paint at this width draws. text() keeps the full title.
    QString shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }

protected:
    // Stands in for QLabel's own drawing entirely, so a pixmap or rich text set on this label
    // would not be drawn as such.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.setFont(font());
        p.drawText(contentsRect(), int(alignment()), shownText());
    }
};

}  // namespace

// The cast holds because the constructor is the one place that sets m_title, and it puts an
// ElidedTitle there. Another kind of label in that member would make this undefined behaviour.
QString SurahInfoScreen::shownTitle() const { return static_cast<const ElidedTitle*>(m_title)->shownText(); }

SurahInfoScreen::SurahInfoScreen(SurahInfoFacts facts, SurahInfoView::OpenAyah onOpenAyah, QWidget* parent)
    : QWidget(parent), m_facts(std::move(facts)) {
    setObjectName(QStringLiteral("surahInfoScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(6);
    auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 42, this);
    back->setObjectName(QStringLiteral("surahInfoBack"));
    bar->addWidget(back);
    bar->addSpacing(4);
    bar->addWidget(new FaIcon(faSolid(0xF05A), 16, AppColors::gold(), this));
    auto* title = new ElidedTitle(QCoreApplication::translate("SurahInfoScreen", "عن السورة"), this);
    title->setFont(cardFont(17, 700));
    setTextColour(title, ink(this));
    // Qt swaps left and right alignment in a right-to-left layout; AlignAbsolute keeps the title
    // at the physical right, where Arabic text starts.
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    m_title = title;
    title->setObjectName(QStringLiteral("surahInfoTitle"));
    // Ignored lets the layout squeeze the title below the width of its full text. With the usual
    // policy the label would insist on that width and the ellipsis would never be needed.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(title, 1);
    // A step that yields the present size writes nothing. The view is not touched here: a new size
    // comes back through the subscription made at the end of the constructor.
    const auto step = [](int direction) {
        const double now = StudyTextScale::current().value();
        const double next = StudyTextScale::stepped(direction, now);
        if (next != now) StudyTextScale::set(next);
    };
    m_smaller = new SquareGlyphButton(faSolid(0xF068), QCoreApplication::translate("SurahInfoScreen", "تصغير الخط"),
                                      AppColors::gold(), this);
    m_smaller->setObjectName(QStringLiteral("surahInfoSmaller"));
    connect(m_smaller, &QAbstractButton::clicked, this, [step] { step(-1); });
    m_larger = new SquareGlyphButton(faSolid(0x002B), QCoreApplication::translate("SurahInfoScreen", "تكبير الخط"),
                                     AppColors::gold(), this);
    m_larger->setObjectName(QStringLiteral("surahInfoLarger"));
    connect(m_larger, &QAbstractButton::clicked, this, [step] { step(1); });
    auto* copyButton = new SquareGlyphButton(faRegular(0xF0C5), QCoreApplication::translate("SurahInfoScreen", "نسخ"),
                                             AppColors::gold(), this);
    copyButton->setObjectName(QStringLiteral("surahInfoCopy"));
    connect(copyButton, &QAbstractButton::clicked, this, [this] { copy(); });
    auto* shareButton = new SquareGlyphButton(faSolid(0xF1E0), QCoreApplication::translate("SurahInfoScreen", "مشاركة"),
                                              AppColors::gold(), this);
    shareButton->setObjectName(QStringLiteral("surahInfoShare"));
    connect(shareButton, &QAbstractButton::clicked, this, [this] { share(); });
    bar->addWidget(m_smaller);
    bar->addWidget(m_larger);
    bar->addWidget(copyButton);
    bar->addWidget(shareButton);
    column->addLayout(bar);

    // The screen goes first, so the reader, not the screen, is in front
    // once it has moved.
    QPointer<SurahInfoScreen> self(this);
    auto openAyah = [self, onOpenAyah = std::move(onOpenAyah)](int surah, int ayah) {
        // Copied to the stack before the pop: if closing deletes the screen, a lambda kept by its
        // view goes too, and the captured function with it. The copy can still be called
        // afterwards.
        const SurahInfoView::OpenAyah run = onOpenAyah;
        if (self) RouteNavigator::maybePop(self);
        if (run) run(surah, ayah);
    };
    // onOpenAyah has been moved into the lambda by now, so the view must be given openAyah. The
    // `true` picks the full form; the tray card passes false.
    m_view =
        new SurahInfoView(m_facts, ink(this), muted(this), StudyTextScale::current().value(), openAyah, true, this);
    // Up to this width the view takes nearly all the room, at 100 to 1 against each side stretch.
    // Beyond it the equal stretches share the rest: a 1000 pixel row leaves about 140 on each
    // side.
    m_view->setMaximumWidth(720);
    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    centre->addWidget(m_view, 100);
    centre->addStretch(1);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addLayout(centre, 1);

    // Needs the view and both size buttons, so it can run only after they are made.
    onScale();
    m_scale = StudyTextScale::current().subscribe([self](const double&) {
        if (self) self->onScale();
    });
}

void SurahInfoScreen::onScale() {
    const double scale = StudyTextScale::current().value();
    m_view->setScale(scale);
    // The 0.001 margin lets a size that misses kMax by a rounding error count as the maximum. At
    // the other end 0.86 already turns the smaller button off, while 0.87 leaves it on.
    m_larger->setEnabled(scale < StudyTextScale::kMax - 0.001);
    m_smaller->setEnabled(scale > 0.861);
    m_larger->update();
    m_smaller->update();
}

// The text is put together anew on each press, so its digits follow the numeral setting of that
// moment.
void SurahInfoScreen::copy() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(m_facts.plainText());
    AppToast::show(this, ShareSheet::copiedMessage(), faRegular(0xF0C5));
}

void SurahInfoScreen::share() { ShareSheet::shareText(this, m_facts.plainText(), ShareSheet::anchorRect(this)); }

bool SurahInfoScreen::open(QWidget* from, SurahInfoFacts facts, SurahInfoView::OpenAyah onOpenAyah) {
    return QuranCardPages::open(from, new SurahInfoScreen(std::move(facts), std::move(onOpenAyah)));
}

void SurahInfoScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // m_view is null until late in the constructor, so an earlier palette change is passed over.
    // m_title is set before m_view, which lets this one test cover both.
    if (e->type() != QEvent::PaletteChange || !m_view) return;
    setTextColour(m_title, ink(this));
    m_view->setColours(ink(this), muted(this));
    update();
}

void SurahInfoScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour is looked up on each paint, so the update() in changeEvent is enough to bring in
    // a new theme.
    p.fillRect(rect(), background(this));
}
