#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class Subscription;

// The "جديد" pill of a feature: a fully rounded gold pill with white bold
// text while NewBadges says the feature is new, and no space at all
// otherwise. Building it starts the one read of the badge state; it follows
// every change, and records the first time it showed.
class NewBadge : public QWidget {
    Q_OBJECT

public:
    explicit NewBadge(const QString& featureId, QColor background = QColor::fromRgb(0xC5A059), QColor text = Qt::white,
                      bool compact = false, QWidget* parent = nullptr);
    ~NewBadge() override;
    // The tag form: the application's features registered first, then the
    // gold pill for the id.
    static NewBadge* tag(const QString& featureId, QWidget* parent = nullptr);

    const QString& featureId() const { return m_id; }
    bool isShown() const { return m_shown; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void refresh();

    QString m_id;
    QColor m_background;
    QColor m_text;
    bool m_compact;
    bool m_shown = false;
    std::unique_ptr<Subscription> m_subscription;
};
