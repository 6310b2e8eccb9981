#pragma once

#include "features/quran/cards/surah_info_text.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

// What the study database holds about one surah: a summary card of its
// facts, a strip of chips that scroll to the sections, and the sections'
// prose read into paragraphs, headed points, numbered items with tappable
// ayah ranges and "see also" references, Quran quotations in the Quran face
// and hadith source notes small and muted. Compact inside the ayah tray,
// full on the surah information screen; every size follows the study text
// scale it is given.
class SurahInfoView : public QWidget {
    Q_OBJECT

public:
    using OpenAyah = std::function<void(int surah, int ayah)>;

    SurahInfoView(SurahInfoFacts facts, QColor ink, QColor muted, double scale, OpenAyah onOpenAyah, bool fullScreen,
                  QWidget* parent = nullptr);

    // Sizes of the two forms at a study text scale.
    static double bodySize(double scale, bool fullScreen) { return (fullScreen ? 17 : 14.5) * scale; }
    static double damped(double scale) { return 1 + 0.6 * (scale - 1); }

    void setScale(double scale);
    void setColours(const QColor& ink, const QColor& muted);
    double scale() const { return m_scale; }
    const SurahInfoFacts& facts() const { return m_facts; }
    QList<QAbstractButton*> sectionChips() const { return m_chips; }
    QList<QAbstractButton*> rangeChips() const { return m_ranges; }
    QList<QWidget*> sectionWidgets() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    // Scrolls section `index` into view; false while it is not laid out.
    bool jumpTo(int index);

private:
    void rebuild();
    QWidget* hero(QWidget* parent);
    QWidget* chipStrip(const QList<SurahInfoSection>& sections, QWidget* parent);
    QWidget* section(int index, const SurahInfoSection& s, QWidget* parent);
    QWidget* block(const SurahInfoBlock& b, bool introduction, QWidget* parent);
    QString richHtml(const QString& text, double size, int weight, const QColor& colour) const;

    SurahInfoFacts m_facts;
    QColor m_ink;
    QColor m_muted;
    double m_scale;
    OpenAyah m_onOpenAyah;
    bool m_fullScreen;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QList<QAbstractButton*> m_chips;
    QList<QAbstractButton*> m_ranges;
    // The marks the chips scroll to, one per section index, kept for the
    // life of the view.
    QHash<int, QPointer<QWidget>> m_sectionKeys;
};
