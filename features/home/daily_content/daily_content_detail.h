#pragma once

#include "features/home/daily_content/daily_content_item.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "data/hadith/hadith_model.h"
#include "features/share/dhikr_card.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QKeyEvent;
class QLabel;
class QScrollArea;
class QStackedWidget;

// The header of the home detail screens: the back button and the title.
QWidget* homeDetailAppBar(QWidget* screen, const QString& title);
// A scroll view with no frame over the page background, for their bodies.
QScrollArea* plainScroll(QWidget* content);
// Escape and Back leave a detail screen.
bool isBackKey(QKeyEvent* e);

// A rounded frosted panel (white over the page, a thin border and a soft
// shadow below) holding its content.
class DailyContentGlassPanel : public QWidget {
    Q_OBJECT

public:
    explicit DailyContentGlassPanel(QWidget* content, qreal radius = 12, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_radius;
};

// One round action of the detail screens: an icon in a 40 × 40 disc with a
// short label below.
class DailyActionButton : public QAbstractButton {
    Q_OBJECT

public:
    DailyActionButton(const QString& label, char32_t glyph, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    char32_t m_glyph;
};

// The copy and share actions under a text. Sharing asks whether to send
// the text or an image card, which opens in the card studio under
// `imageTitle`.
class DailyContentActionBar : public QWidget {
    Q_OBJECT

public:
    DailyContentActionBar(QString shareText, DhikrCard card, QString imageTitle, QWidget* parent = nullptr);
    DailyActionButton* copyButton() const { return m_copy; }
    DailyActionButton* shareButton() const { return m_share; }
    const QString& shareText() const { return m_shareText; }
    const DhikrCard& card() const { return m_card; }
    const QString& imageTitle() const { return m_imageTitle; }

private:
    QCoro::Task<void> share();

    QString m_shareText;
    DhikrCard m_card;
    QString m_imageTitle;
    DailyActionButton* m_copy = nullptr;
    DailyActionButton* m_share = nullptr;
};

// The frosted panel with the body, an optional source view, a divider and
// the action bar.
class DailyContentInterior : public QWidget {
    Q_OBJECT

public:
    DailyContentInterior(const QString& shareText, QWidget* body, QWidget* source, const DhikrCard& card,
                         const QString& imageTitle, QWidget* parent = nullptr);
    DailyContentActionBar* actionBar() const { return m_bar; }

private:
    DailyContentActionBar* m_bar = nullptr;
};

// All duas of the pool, one page each, opened at `initialIndex`; the arrow
// keys, Page Up/Down and a sideways drag turn the pages.
class DuaDetailScreen : public QWidget {
    Q_OBJECT

public:
    DuaDetailScreen(QList<DailyContentItem> duas, int initialIndex, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    int count() const { return int(m_duas.size()); }
    QString counterText() const;
    void showPage(int index);
    DailyContentInterior* currentInterior() const;

protected:
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QList<DailyContentItem> m_duas;
    int m_current = 0;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_counter = nullptr;
    QPoint m_pressAt;
};

// A home detail screen of one text in its interior; Escape and Back leave it.
class DailyContentScreen : public QWidget {
    Q_OBJECT

public:
    DailyContentInterior* interior() const { return m_interior; }

protected:
    using QWidget::QWidget;
    void keyPressEvent(QKeyEvent*) override;

    DailyContentInterior* m_interior = nullptr;
};

// The verse of the day in full with its surah and ayah.
class VerseDetailScreen : public DailyContentScreen {
    Q_OBJECT

public:
    explicit VerseDetailScreen(VerseData verse, QWidget* parent = nullptr);
};

// The hadith of the day in full, its title above it, with its narrator,
// source and grade in rows below.
class HomeHadithDetailScreen : public DailyContentScreen {
    Q_OBJECT

public:
    explicit HomeHadithDetailScreen(HadithModel hadith, QWidget* parent = nullptr);
};

// "سورة <surah> · الآية <ayah>" in the chosen digits.
QString verseSourceLine(const VerseData& verse);

class QuranRepository;

// The verse of the day's page: at once when the verse was read already,
// else once the shipped Quran text gives it ("تعذّر قراءة الآية" when it
// cannot).
QWidget* verseOfDayPage(QuranRepository& repository);
