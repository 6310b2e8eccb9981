#pragma once

#include "data/study_json/sayings_repository.h"
#include "data/study_json/study_content_repository.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class AppTextStyle;

// The texts and rich-text pieces the sayings and tanzilat cards show, kept
// apart from the widgets so that each rule can be checked on its own.
namespace study_cards {

// The section's Quran words as its heading; none for a summary section or
// one without words. More than 12 words are cut to 8 and " …".
std::optional<QString> sayingHeading(const SayingSection& section);

struct SayingPiece {
    enum class Kind { text, quran, footnote };
    Kind kind = Kind::text;
    QString text;  // the quotation's inner text, or the footnote's "(N)"
};

// A saying cut at its footnote markers "[^N]" and its Quran quotations
// between ornate brackets or braces.
QList<SayingPiece> sayingPieces(const QString& text);

// "(n) ", "تعليق: " for a commentary, then the note's text.
QString sayingNoteLine(const SayingNote& note);

// The pack's size in whole megabytes (" · N م.ب"), empty without a size.
QString sayingsSizeSuffix(qint64 bytes);
// The label under the progress bar.
QString sayingsProgressLabel(double progress);

QString tanzilPlacesText(qint64 n);
// The muted text beside the group's title.
QString tanzilCountText(const TanzilGroup& group);

struct SnippetPiece {
    QString text;
    bool marked = false;
};

// The words of a place, read from the ayahs' spoken words; an ayah whose
// words are not at hand is left out.
QList<SnippetPiece> tanzilSnippet(const TanzilPlace& place, const QHash<QPair<int, int>, QStringList>& words);

// Rich-text helpers shared by the card widgets.
QString escaped(const QString& text);
QString cssColour(const QColor& colour);
// A right-to-left paragraph with lines `lineHeight` pixels apart, centred
// or starting at the right.
QString rtlParagraph(const QString& inner, qreal lineHeight, bool centred = false);
QString styledSpan(const QString& text, const AppTextStyle& style, const QColor& colour, bool bold = false);

}  // namespace study_cards
