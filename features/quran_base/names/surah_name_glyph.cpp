/*
 * Shows a surah or hizb name as a print label, with plain text as fallback. The two subclasses
 * work out the number and the text, and the shared base turns them into font, scale, line height
 * and label. Its refresh does that work at construction, on a text scale change and whenever the
 * print labels announce a new revision.
 */
#include "features/quran_base/names/surah_name_glyph.h"

#include "core/services/registry.h"
#include "ui/theme/app_fonts.h"
#include "features/quran_base/names/sura_name_font.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"

#include <QCoreApplication>

PrintedNameGlyph::PrintedNameGlyph(Kind kind, int number, const QString& text, double size, const QColor& colour,
                                   double lineHeightFactor, QWidget* parent)
    : PrintLabelView(parent), m_kind(kind), m_number(number), m_text(text), m_size(size),
      m_lineHeightFactor(lineHeightFactor) {
    // The pixel size is kept at 1 or more, because Qt rejects a font size of zero or below.
    QFont face(AppFonts::quran);
    face.setPixelSize(qMax(1, qRound(size)));
    setFont(face);
    setColour(colour);
    setFallbackText(text);
    setAccessibleName(text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_labels = Registry::instance().tryFind<MushafPrintLabels>();
    // The callback captures this, so the subscription kept in m_revision must not outlive the
    // widget.
    if (m_labels) m_revision = m_labels->revision.subscribe([this](const int&) { refresh(); });
    refresh();
}

void PrintedNameGlyph::setTextScale(double systemTextScale) {
    m_textScale = systemTextScale;
    refresh();
}

void PrintedNameGlyph::refresh() {
    // The extra factor enlarges the hizb label only, not its line height: size 14 at text scale
    // 1.0 gives 14 / 188 * 1.25, about 0.093, on a line based on 14.
    const double factor = m_kind == Kind::hizb ? 1.25 : 1.0;
    setScale(SuraNameFont::scaleFor(m_textScale, m_size) * factor);
    setLineHeight(SuraNameFont::scaler(m_textScale) * m_size * m_lineHeightFactor);
    PrintLabelRef label;
    // Without a label store, or with number 0 for an unknown surah, the reference stays empty and
    // replaces any label set earlier.
    if (m_labels && m_number > 0) label = m_kind == Kind::surah ? m_labels->surah(m_number) : m_labels->hizb(m_number);
    setLabel(label);
}

// An explicit number wins even if the name says otherwise; the name is looked up only without one.
std::optional<int> SurahNameGlyph::numberFor(std::optional<int> number, const QString& name) {
    if (number) return number;
    return SuraNameFont::surahNumberOf(name);
}

namespace {
// The caller's spelling is preferred to the table's. Number 2 with an empty name gives the
// vocalised table name, and with neither only the bare word for surah is left.
QString surahText(std::optional<int> number, const QString& name) {
    if (!name.isEmpty()) return QCoreApplication::translate("SuraNameFont", "سورة %1").arg(name);
    return SuraNameFont::surahLabel(number.value_or(0));
}
}  // namespace

SurahNameGlyph::SurahNameGlyph(std::optional<int> number, const QString& name, double size, const QColor& colour,
                               double lineHeightFactor, QWidget* parent)
    : PrintedNameGlyph(Kind::surah, numberFor(number, name).value_or(0), surahText(number, name), size, colour,
                       lineHeightFactor, parent) {}

// The line height factor is fixed at 1.0 here, while surah names take theirs from the caller.
HizbNameGlyph::HizbNameGlyph(int hizb, double size, const QColor& colour, QWidget* parent)
    : PrintedNameGlyph(Kind::hizb, hizb, SuraNameFont::hizbLabel(hizb), size, colour, 1.0, parent) {}
