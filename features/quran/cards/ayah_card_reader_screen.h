#pragma once

#include "ui/widgets/fa_glyph.h"
#include "platform/base/observable.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class SquareGlyphButton;

// One section of a study card's text as the card reader shows it.
struct AyahReaderSection {
    QString body;
    std::optional<QString> heading;
    std::optional<QString> source;
    Qt::LayoutDirection direction = Qt::RightToLeft;
};

// A study card of the ayah tray read full screen: the ayah on top and the
// card's sections below in the book face at the study text size, which
// the reader's buttons step (for every study text at once), with copy and
// share of the sections' text.
class AyahCardReaderScreen : public QWidget {
    Q_OBJECT

public:
    AyahCardReaderScreen(QString title, FaGlyph icon, QString ayahText, std::optional<QString> subtitle,
                         QList<AyahReaderSection> sections, QWidget* parent = nullptr);

    // The bodies in order, an empty line between them, trimmed.
    static QString plainText(const QList<AyahReaderSection>& sections);
    // The ayah, an empty line, then the bodies; trimmed as a whole.
    static QString shareText(const QString& ayahText, const QList<AyahReaderSection>& sections);
    // The body size of the sections at a study text scale.
    static double bodySize(double scale) { return 18 * scale; }

    SquareGlyphButton* smallerButton() const { return m_smaller; }
    SquareGlyphButton* largerButton() const { return m_larger; }
    QList<QLabel*> bodies() const { return m_bodies; }
    void copyAll();
    void share();

    // Pushes the reader in front of `from`; nothing for no sections.
    static bool open(QWidget* from, QString title, FaGlyph icon, QString ayahText, std::optional<QString> subtitle,
                     QList<AyahReaderSection> sections);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void buildSections();
    void refreshButtons();

    QString m_title;
    QString m_ayahText;
    QList<AyahReaderSection> m_sections;
    QVBoxLayout* m_sectionColumn = nullptr;
    QWidget* m_sectionsBox = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    QLabel* m_ayahLabel = nullptr;
    QList<QLabel*> m_bodies;
    SquareGlyphButton* m_smaller = nullptr;
    SquareGlyphButton* m_larger = nullptr;
    Subscription m_scale;
};
