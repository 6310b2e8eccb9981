/*
 * Builds a page that shows one ayah above a scrolling list of text sections, with buttons for text
 * size, copying and sharing. The constructor lays out the fixed parts once, while buildSections
 * fills the scrolling column and runs again whenever the study text scale or the palette changes.
 * The size buttons only set the shared scale; its subscription then rebuilds the sections and
 * refreshes the buttons. Painted parts look up their colours at each paint, but labels and
 * dividers hold theirs and must be given new ones.
 */
#include "features/quran/cards/ayah_card_reader_screen.h"

#include "core/services/study_text_scale.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/share_sheet.h"
#include "features/quran/cards/card_pages.h"
#include "features/quran/cards/card_widgets.h"
#include "ui/widgets/text_colour.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QStringList>
#include <QVBoxLayout>

namespace {

const QColor kAccent = QColor::fromRgba(0xFFB89A45);

// The palettes in colours() fill these fields by position, so a change of order here must be made
// in all three.
struct ReaderColours {
    QColor background, ayahFill, sectionsFill, border, ink, muted;
};

// The true black setting counts only in the dark theme, where it replaces the warm dark palette.
// The colours are worked out anew at each call, so a caller must not keep them across a theme
// change.
ReaderColours colours(const QWidget* context) {
    if (!AppColors::isDark(context))
        return {QColor::fromRgba(0xFFFAFAF6), QColor::fromRgba(0xFFF7F1E4), QColor::fromRgba(0xFFFBF8F1),
                QColor::fromRgba(0xFFEFE8DD), QColor::fromRgba(0xFF2E251B), QColor::fromRgba(0xFF8B8174)};
    if (AppColors::trueBlack())
        return {QColor(Qt::black),
                QColor::fromRgba(0xFF0A0A0A),
                QColor::fromRgba(0xFF0A0A0A),
                QColor::fromRgba(0xFF1F1F1F),
                QColor::fromRgba(0xFFF0EDE6),
                QColor::fromRgba(0xFFA3A3A3)};
    return {QColor::fromRgba(0xFF15130F), QColor::fromRgba(0xFF1E1C18), QColor::fromRgba(0xFF1E1C18),
            QColor::fromRgba(0xFF36342E), QColor::fromRgba(0xFFF0EDE6), QColor::fromRgba(0xFFA29E94)};
}

// A rounded bordered box painted behind its children.
class ReaderBox : public QWidget {
public:
    ReaderBox(bool ayah, double radius, QWidget* parent) : QWidget(parent), m_ayah(ayah), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const ReaderColours c = colours(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.border, 1));
        p.setBrush(m_ayah ? c.ayahFill : c.sectionsFill);
        // A one-pixel pen straddles its path, so the half-pixel inset puts the border on whole
        // pixels inside the widget: at width 100 the path runs from 0.5 to 99.5 and the stroke
        // covers 0 to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    bool m_ayah;
    double m_radius;
};

// `lineHeight` as a multiple of the font size `size`.
QString paragraph(const QString& text, double size, double lineHeight, Qt::LayoutDirection direction,
                  Qt::Alignment align) {
    // Escaping comes before the line breaks are put in; the other way round the <br> tags would
    // show as text.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    const bool rtl = direction == Qt::RightToLeft;
    // Only horizontal centring is taken from the alignment; anything else, including no flags,
    // puts the text at the starting side of its direction.
    const QString side =
        align & Qt::AlignHCenter ? QStringLiteral("center") : (rtl ? QStringLiteral("right") : QStringLiteral("left"));
    // The line height is written in whole pixels: size 19 at 1.9 gives 36.1, so 36. All four
    // values go in with one arg() call, so a "%1" inside the text itself is left alone.
    return QStringLiteral("<p dir=\"%1\" align=\"%2\" style=\"line-height:%3px;margin:0\">%4</p>")
        .arg(rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"), side, QString::number(qRound(size * lineHeight)),
             html);
}

QLabel* textLabel(const QString& html, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set explicitly so that Qt does not guess the format from the content.
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setFont(font);
    label->setWordWrap(true);
    setTextColour(label, colour);
    return label;
}

}  // namespace

AyahCardReaderScreen::AyahCardReaderScreen(QString title, FaGlyph icon, QString ayahText,
                                           std::optional<QString> subtitle, QList<AyahReaderSection> sections,
                                           QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_ayahText(std::move(ayahText)), m_sections(std::move(sections)) {
    setObjectName(QStringLiteral("ayahCardReader"));
    // Under this direction the header fills from the right, so the back button, added first,
    // stands at the right edge.
    setLayoutDirection(Qt::RightToLeft);
    const ReaderColours c = colours(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    header->setSpacing(6);
    auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 42, this);
    back->setObjectName(QStringLiteral("ayahCardReaderBack"));
    header->addWidget(back);
    header->addSpacing(4);
    header->addWidget(new FaIcon(icon, 16, kAccent, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    QLabel* titleLabel = cardLabel(m_title, cardFont(17, 600), c.ink, this);
    m_titleLabel = titleLabel;
    titleLabel->setObjectName(QStringLiteral("ayahCardReaderTitle"));
    titleLabel->setMinimumWidth(40);
    // The Ignored policy keeps a long title from widening the whole page; the minimum width above
    // still leaves it a little room beside the buttons.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(titleLabel);
    // An empty subtitle counts as none, so no blank line is added under the title and changeEvent
    // has to test for the label.
    if (subtitle && !subtitle->isEmpty()) {
        QLabel* sub = cardLabel(*subtitle, cardFont(11.5, 400), c.muted, this);
        m_subtitleLabel = sub;
        sub->setObjectName(QStringLiteral("ayahCardReaderSubtitle"));
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        titles->addWidget(sub);
    }
    header->addLayout(titles, 1);
    const auto step = [this](int direction) {
        const double now = StudyTextScale::current().value();
        const double next = StudyTextScale::stepped(direction, now);
        // Nothing is rebuilt here: setting the scale reaches this page through the subscription
        // made at the end of the constructor. At either end of the range, where the step changes
        // nothing, no set is made.
        if (next != now) StudyTextScale::set(next);
    };
    m_smaller = new SquareGlyphButton(faSolid(0xF068),
                                      QCoreApplication::translate("AyahCardReaderScreen", "تصغير الخط"), kAccent, this);
    m_smaller->setObjectName(QStringLiteral("ayahCardReaderSmaller"));
    connect(m_smaller, &QAbstractButton::clicked, this, [step] { step(-1); });
    m_larger = new SquareGlyphButton(faSolid(0x002B), QCoreApplication::translate("AyahCardReaderScreen", "تكبير الخط"),
                                     kAccent, this);
    m_larger->setObjectName(QStringLiteral("ayahCardReaderLarger"));
    connect(m_larger, &QAbstractButton::clicked, this, [step] { step(1); });
    auto* copy = new SquareGlyphButton(faRegular(0xF0C5), QCoreApplication::translate("AyahCardReaderScreen", "نسخ"),
                                       kAccent, this);
    copy->setObjectName(QStringLiteral("ayahCardReaderCopy"));
    connect(copy, &QAbstractButton::clicked, this, [this] { copyAll(); });
    auto* shareButton = new SquareGlyphButton(
        faSolid(0xF1E0), QCoreApplication::translate("AyahCardReaderScreen", "مشاركة"), kAccent, this);
    shareButton->setObjectName(QStringLiteral("ayahCardReaderShare"));
    connect(shareButton, &QAbstractButton::clicked, this, [this] { share(); });
    for (QWidget* w : {static_cast<QWidget*>(m_smaller), static_cast<QWidget*>(m_larger), static_cast<QWidget*>(copy),
                       static_cast<QWidget*>(shareButton)})
        header->addWidget(w);
    column->addLayout(header);

    // The ayah keeps its size whatever the study text size.
    auto* ayahBox = new ReaderBox(true, 14, this);
    ayahBox->setObjectName(QStringLiteral("ayahCardReaderAyah"));
    auto* ayahLayout = new QVBoxLayout(ayahBox);
    ayahLayout->setContentsMargins(14, 10, 14, 10);
    // The 19 is given twice, for the line height in the paragraph and for the font, and the two
    // must stay equal.
    QLabel* ayah = textLabel(paragraph(m_ayahText, 19, 1.9, Qt::RightToLeft, Qt::AlignHCenter),
                             AppTextStyles::quranText(19).font(), c.ink, ayahBox);
    ayah->setObjectName(QStringLiteral("ayahCardReaderAyahText"));
    m_ayahLabel = ayah;
    ayahLayout->addWidget(ayah);
    auto* ayahRow = new QHBoxLayout;
    ayahRow->setContentsMargins(14, 2, 14, 8);
    ayahRow->addWidget(ayahBox);
    column->addLayout(ayahRow);

    m_sectionsBox = new ReaderBox(false, 16, this);
    m_sectionsBox->setObjectName(QStringLiteral("ayahCardReaderSections"));
    auto* boxLayout = new QVBoxLayout(m_sectionsBox);
    // One pixel on each side keeps the scroll area off the border that the box paints.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    QScrollArea* scroll = clearScrollArea(m_sectionsBox);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_sectionColumn = new QVBoxLayout(content);
    m_sectionColumn->setContentsMargins(18, 18, 18, 24);
    m_sectionColumn->setSpacing(0);
    scroll->setWidget(content);
    // Only touch drags scroll the page, so a mouse drag stays free for selecting text in the
    // bodies.
    QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);
    boxLayout->addWidget(scroll);
    auto* sectionsRow = new QHBoxLayout;
    sectionsRow->setContentsMargins(14, 0, 14, 14);
    sectionsRow->addWidget(m_sectionsBox);
    // The stretch gives the sections all the height left over, so the ayah above stays in view
    // while they scroll.
    column->addLayout(sectionsRow, 1);

    // Both calls use members set above, the section column and the two size buttons, so they must
    // stay after the layout code.
    buildSections();
    refreshButtons();
    // The callback holds a guarded pointer and returns without touching the page if it has already
    // been destroyed.
    QPointer<AyahCardReaderScreen> self(this);
    m_scale = StudyTextScale::current().subscribe([self](const double&) {
        if (!self) return;
        self->buildSections();
        self->refreshButtons();
    });
}

void AyahCardReaderScreen::buildSections() {
    // takeAt hands the item over, so it is deleted here; spacings are items without a widget. The
    // widgets go by deleteLater, so none is destroyed while one of its own events is being
    // handled.
    while (QLayoutItem* item = m_sectionColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // The list points at the labels just scheduled for deletion, so it must be emptied before the
    // new ones are added.
    m_bodies.clear();
    const ReaderColours c = colours(this);
    const double scale = StudyTextScale::current().value();
    // The layout was created on the scrolled content widget, so this gives the parent for every
    // new label and divider.
    QWidget* content = m_sectionColumn->parentWidget();
    for (int i = 0; i < m_sections.size(); ++i) {
        const AyahReaderSection& s = m_sections.at(i);
        // A divider stands between sections, not before the first: two sections get one line with
        // 14 pixels above and below it.
        if (i > 0) {
            m_sectionColumn->addSpacing(14);
            auto* divider = new QFrame(content);
            divider->setFixedHeight(1);
            // HexArgb keeps the alpha in the colour name; the default form would drop it and draw
            // the line at full strength.
            divider->setStyleSheet(
                QStringLiteral("background:%1;").arg(withOpacity(c.border, 0.7).name(QColor::HexArgb)));
            m_sectionColumn->addWidget(divider);
            m_sectionColumn->addSpacing(14);
        }
        // Headings and sources keep fixed sizes, 13 and 12; the study text scale changes only the
        // bodies.
        if (s.heading && !s.heading->isEmpty()) {
            QLabel* heading =
                textLabel(paragraph(*s.heading, 13, 1.3, s.direction, {}), cardFont(13, 900), kAccent, content);
            heading->setObjectName(QStringLiteral("ayahCardReaderHeading"));
            m_sectionColumn->addWidget(heading);
            m_sectionColumn->addSpacing(8);
        }
        // The same bodySize feeds the pixel line height and the font, so the spacing grows along
        // with the letters.
        QLabel* body = textLabel(paragraph(s.body, bodySize(scale), 1.95, s.direction, {}),
                                 AppTextStyles::bookText(bodySize(scale), 1.95).font(), c.ink, content);
        body->setObjectName(QStringLiteral("ayahCardReaderBody"));
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_bodies << body;
        m_sectionColumn->addWidget(body);
        if (s.source && !s.source->isEmpty()) {
            m_sectionColumn->addSpacing(10);
            QLabel* source =
                textLabel(paragraph(QCoreApplication::translate("AyahCardReaderScreen", "المصدر: %1").arg(*s.source),
                                    12, 1.4, s.direction, {}),
                          cardFont(12, 400), withOpacity(c.muted, 0.75), content);
            source->setObjectName(QStringLiteral("ayahCardReaderSource"));
            m_sectionColumn->addWidget(source);
        }
    }
    // Takes up the spare height, so that short sections stay at the top and are not spread over
    // the box.
    m_sectionColumn->addStretch(1);
}

void AyahCardReaderScreen::refreshButtons() {
    const double scale = StudyTextScale::current().value();
    // The margin of 0.001 absorbs rounding in the scale, so a value a hair below the maximum
    // already turns the button off.
    m_larger->setEnabled(scale < StudyTextScale::kMax - 0.001);
    m_smaller->setEnabled(scale > 0.861);
    m_larger->update();
    m_smaller->update();
}

// Joins the bodies alone, leaving out headings and sources. Two sections "A" and "B" give "A", an
// empty line, then "B".
QString AyahCardReaderScreen::plainText(const QList<AyahReaderSection>& sections) {
    QStringList bodies;
    for (const AyahReaderSection& s : sections) bodies << s.body;
    return bodies.join(QStringLiteral("\n\n")).trimmed();
}

QString AyahCardReaderScreen::shareText(const QString& ayahText, const QList<AyahReaderSection>& sections) {
    // The trim removes the leading empty line when the ayah text is empty and the trailing one
    // when there are no bodies.
    return (ayahText + QStringLiteral("\n\n") + plainText(sections)).trimmed();
}

void AyahCardReaderScreen::copyAll() {
    // Copying takes the sections without the ayah, unlike share, which puts the ayah first.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(plainText(m_sections));
    AppToast::show(this, ShareSheet::copiedMessage(), faRegular(0xF0C5));
}

void AyahCardReaderScreen::share() {
    ShareSheet::shareText(this, shareText(m_ayahText, m_sections), ShareSheet::anchorRect(this));
}

bool AyahCardReaderScreen::open(QWidget* from, QString title, FaGlyph icon, QString ayahText,
                                std::optional<QString> subtitle, QList<AyahReaderSection> sections) {
    // Checked before the page is created, so with no sections nothing is built and the caller gets
    // false.
    if (sections.isEmpty()) return false;
    return QuranCardPages::open(from, new AyahCardReaderScreen(std::move(title), icon, std::move(ayahText),
                                                               std::move(subtitle), std::move(sections)));
}

void AyahCardReaderScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colours(this).background);
}

void AyahCardReaderScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A palette change can arrive while the page is still being built. The title and ayah labels
    // are set before the section column, so testing the column covers them too.
    if (e->type() != QEvent::PaletteChange || !m_sectionColumn) return;
    const ReaderColours c = colours(this);
    setTextColour(m_titleLabel, c.ink);
    if (m_subtitleLabel) setTextColour(m_subtitleLabel, c.muted);
    setTextColour(m_ayahLabel, c.ink);
    // The section labels and dividers were given their colours when built, so a rebuild is what
    // brings them the new palette.
    buildSections();
    update();
}
