/*
 * Builds the whole card once, in the constructor, as a column of rich text labels: an optional
 * heading, an optional kind line, then one box for each saying with thin dividers between them.
 * The text is assembled as HTML spans, so pieces in different fonts and colours can flow in one
 * paragraph. Nothing is rebuilt later, so another section or scale needs a new widget. The frame
 * is painted by the widget itself, beneath its child labels.
 */
#include "features/study_cards/saying_section_view.h"

#include "core/services/study_text_scale.h"
#include "ui/theme/app_text_styles.h"
#include "features/study_cards/study_card_text.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace study_cards;

namespace {

// Rich text is set explicitly, so Qt does not have to guess the format from the string. Leading
// alignment follows the layout direction, which puts the start of the text at the right edge.
QLabel* richLabel(const QString& html, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setLayoutDirection(Qt::RightToLeft);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setText(html);
    return label;
}

}  // namespace

// The section is moved into the member, so the body must read m_section; the parameter of the same
// content is left empty-handed.
SayingSectionView::SayingSectionView(SayingSection section, QColor accentColour, QColor textColour, QColor mutedColour,
                                     qreal scale, QWidget* parent)
    : QWidget(parent), m_section(std::move(section)), m_accent(accentColour), m_text(textColour), m_muted(mutedColour),
      m_scale(scale) {
    setObjectName(QStringLiteral("sayingSection"));
    setLayoutDirection(Qt::RightToLeft);
    // With Maximum the height hint is also the upper limit, so spare room in a surrounding layout
    // does not stretch the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The heading and the sayings grow with the full scale; the kind line and the notes use this
    // damped one.
    const qreal damped = StudyTextScale::damped(scale);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    // The height handed to the paragraph is font size times line ratio and has to match the span:
    // at scale 1 that is 16 * 1.7 = 27.2.
    if (const auto heading = sayingHeading(m_section)) {
        auto* label = richLabel(rtlParagraph(styledSpan(QStringLiteral("﴿") + *heading + QStringLiteral("﴾"),
                                                        AppTextStyles::hafsText(16 * scale, 1.7), m_accent),
                                             16 * scale * 1.7),
                                this);
        label->setObjectName(QStringLiteral("sayingHeading"));
        column->addWidget(label);
    }
    if (!m_section.kind.isEmpty()) {
        auto* kind =
            richLabel(rtlParagraph(styledSpan(m_section.kind, AppTextStyles::bookText(11 * damped, 1.4), m_muted, true),
                                   11 * damped * 1.4),
                      this);
        kind->setObjectName(QStringLiteral("sayingKind"));
        column->addWidget(kind);
    }
    for (qsizetype i = 0; i < m_section.sayings.size(); ++i) {
        // Dividers stand only between sayings, so three sayings get two; the first gets a little
        // extra space instead.
        if (i == 0) {
            column->addSpacing(4);
        } else {
            auto* divider = new QWidget(this);
            divider->setObjectName(QStringLiteral("sayingDivider"));
            divider->setFixedHeight(1);
            // A plain child widget paints no background of its own, so without this the palette
            // colour set below would not show.
            divider->setAutoFillBackground(true);
            QPalette p = divider->palette();
            QColor line = m_muted;
            line.setAlphaF(0.35);
            p.setColor(QPalette::Window, line);
            divider->setPalette(p);
            column->addWidget(divider);
        }
        column->addWidget(saying(m_section.sayings[i], damped));
    }
}

// Joins all pieces of a saying into one HTML string, so that quotations and footnote marks wrap
// with the surrounding words, and puts each note in a label of its own below. The box is a child
// of this widget; the caller adds it to the column.
QWidget* SayingSectionView::saying(const Saying& saying, qreal damped) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("saying"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QColor body = m_text;
    body.setAlphaF(0.88);
    QString html;
    for (const SayingPiece& piece : sayingPieces(saying.text)) {
        switch (piece.kind) {
        case SayingPiece::Kind::text:
            html += styledSpan(piece.text, AppTextStyles::bookText(15 * m_scale, 1.85), body);
            break;
        case SayingPiece::Kind::quran:
            // Quotations get ornate brackets and a fixed brown, whatever accent colour the card
            // has.
            html += styledSpan(QStringLiteral("﴿") + piece.text + QStringLiteral("﴾"),
                               AppTextStyles::hafsText(15.5 * m_scale, 1.85), QColor(0x8B, 0x45, 0x13));
            break;
        case SayingPiece::Kind::footnote:
            html += QStringLiteral("<sup>") +
                    styledSpan(piece.text, AppTextStyles::bookText(10.5 * m_scale, 1.0), m_accent, true) +
                    QStringLiteral("</sup>");
            break;
        }
    }
    // One height for the whole paragraph, taken from the body text: 15 * 1.85 = 27.75 at scale 1,
    // although quotations and footnote marks have other sizes.
    auto* text = richLabel(rtlParagraph(html, 15 * m_scale * 1.85), box);
    text->setObjectName(QStringLiteral("sayingText"));
    column->addWidget(text);
    QColor muted = m_muted;
    muted.setAlphaF(0.85);
    for (const SayingNote& note : saying.notes) {
        auto* line =
            richLabel(rtlParagraph(styledSpan(sayingNoteLine(note), AppTextStyles::bookText(11.5 * damped, 1.5), muted),
                                   11.5 * damped * 1.5),
                      box);
        line->setObjectName(QStringLiteral("sayingNote"));
        column->addWidget(line);
    }
    return box;
}

void SayingSectionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = m_accent;
    border.setAlphaF(0.45);
    painter.setPen(QPen(border, 1.0));
    QColor fill = m_accent;
    fill.setAlphaF(0.05);
    painter.setBrush(fill);
    // A one pixel pen is centred on its path, so the half pixel inset keeps the border inside the
    // widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke fills the outermost
    // pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
