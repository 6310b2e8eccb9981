#pragma once

#include <QAbstractButton>
#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class PrintedNameGlyph;
class Subscription;

// The rows of the Quran index. Each is one tap target (mouse, Enter or
// Space) drawn as a rounded tile with the number in an eight-point star;
// the reader's row has a gold tint.
class FahrasTile : public QAbstractButton {
    Q_OBJECT

public:
    explicit FahrasTile(int number, QWidget* parent = nullptr);

    int number() const { return m_number; }
    bool current() const { return m_current; }
    void setCurrent(bool current);

    // Run the first time the tile is painted, so rows resolve their texts
    // only once they are seen.
    void setOnFirstShown(std::function<void()> callback) { m_onFirstShown = std::move(callback); }

    // The star behind a number: gold outline, filled gold when current.
    static void paintNumberStar(QPainter& painter, const QRectF& box, int number, bool current, bool dark);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    virtual void paintContent(QPainter& painter, bool dark) = 0;
    QColor inkColour(bool dark) const;

private:
    int m_number;
    bool m_current = false;
    std::function<void()> m_onFirstShown;
};

// A surah: the star, the name in the print's lettering, Meccan or Medinan
// under it, and the ayah count at the end.
class SurahTile : public FahrasTile {
    Q_OBJECT

public:
    SurahTile(int number, const QString& name, int ayahCount, bool makki, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, bool dark) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void placeGlyph();

    QString m_name;
    int m_ayahCount;
    bool m_makki;
    PrintedNameGlyph* m_glyph;
    int m_nameLine = 0;  // the height of the name's line, above the kind
};

// One stretch of an index tile's subtitle: plain text, or a surah, juz or
// hizb name in the print's own lettering, written out as `text` until (or
// where) the lettering is at hand.
struct FahrasSubtitleSpan {
    enum class Kind { text, surah, juz, hizb };
    Kind kind = Kind::text;
    int number = 0;
    QString text;
    qreal size = 12.5;  // a name's lettering size; text takes the line's
};

// A naqza, juz, hizb or thumn: the star, a title of at most two lines and
// one subtitle line.
class IndexTile : public FahrasTile {
    Q_OBJECT

public:
    IndexTile(int number, const QString& title, const QString& subtitle, bool quranTitle, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& subtitle() const { return m_subtitle; }
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // The subtitle drawn as these spans, then `suffix` as text, on one line
    // scaled down to fit; the plain subtitle stays its accessible text.
    void setSubtitleSpans(QList<FahrasSubtitleSpan> spans, const QString& suffix);
    void setSubtitleSuffix(const QString& suffix);
    const QList<FahrasSubtitleSpan>& subtitleSpans() const { return m_spans; }
    // Each span's width on the line as drawn now, in the spans' order, the
    // suffix last; empty without spans.
    QList<qreal> spanWidths(qreal room) const;
    QSize sizeHint() const override;
    // The title on at most two lines, the second ending in an ellipsis when
    // the title is longer still.
    static QStringList titleLines(const QString& title, const QFont& font, double width);

protected:
    void paintContent(QPainter& painter, bool dark) override;

private:
    struct LaidSpan;
    QList<LaidSpan> laidSpans(qreal room) const;
    void paintSpans(QPainter& painter, const QRectF& line, bool dark) const;

    QString m_title;
    QString m_subtitle;
    bool m_quranTitle;
    QList<FahrasSubtitleSpan> m_spans;
    QString m_suffix;
    std::shared_ptr<Subscription> m_labelsRevision;  // repaints as the print's labels load
};
