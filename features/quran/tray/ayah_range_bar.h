#pragma once

#include "features/quran_base/controller/ayah_range_selection.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class TrayFaButton;

// "آية واحدة", or the count and the span of the passage ("3 آيات · 5–7").
QString ayahRangeCountLine(const AyahRange& range);

// The bar over the reader's foot while a passage is picked: the surah and
// the span, then copy, share and cancel. While the passage is being
// prepared for sharing, copy and share do nothing and share shows progress.
class AyahRangeBar : public QWidget {
public:
    AyahRangeBar(AyahRange range, QString surahName, std::function<void()> onShare, std::function<void()> onCopy,
                 std::function<void()> onCancel, QWidget* parent = nullptr);
    void setRange(AyahRange range, QString surahName);
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    const AyahRange& range() const { return m_range; }
    const QString& surahName() const { return m_surahName; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AyahRange m_range;
    QString m_surahName;
    bool m_busy = false;
    void showName();

    QVBoxLayout* m_texts;
    QWidget* m_name = nullptr;
    QLabel* m_count;
    TrayFaButton* m_share;
};
