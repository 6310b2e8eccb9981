#pragma once

#include "features/quran/view/page/mushaf_page_data.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QPainter;

// The reader's highlighted ayah on one page: it fades in each time the
// reader marks an ayah, even the same one again.
class MushafNavigationHighlight : public QObject {
public:
    static constexpr int kFadeMs = 260;

    // `repaint` is called whenever what the highlight draws changes.
    explicit MushafNavigationHighlight(std::function<void()> repaint);
    ~MushafNavigationHighlight() override;

    // The reader's highlight (none when it marks nothing) as `page` shows it.
    void update(const std::optional<MushafPageHighlight>& highlight, int page);
    void paint(QPainter& painter, const QSizeF& size, const QList<MushafAyahRegionRef>& ayahs, const QRectF& imageRect,
               int page) const;

    // The key the running fade plays under, empty without a highlight.
    const QString& key() const { return m_key; }
    double progress() const { return m_t; }

private:
    std::function<void()> m_repaint;
    std::optional<MushafPageHighlight> m_highlight;
    QString m_key;
    double m_t = 0;
    QVariantAnimation m_fade;
};
