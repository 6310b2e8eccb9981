#pragma once

#include "data/hadith/hadith_model.h"
#include "features/hadith/hadith_texts.h"
class Subscription;

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class HadithController;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;
class SliverScrollPage;
class GradientSliverAppBar;

// One hadith at a time with its number, title, collection, text and
// details; moves to the next or previous hadith of its collection in place,
// copies and shares it, keeps it as a favourite, and has its own reading
// settings. Left and Right move as the page reads (right to left), Escape
// goes back.
class HadithDetailScreen : public QWidget {
    Q_OBJECT

public:
    HadithDetailScreen(HadithController& controller, HadithModel hadith, QWidget* parent = nullptr);
    ~HadithDetailScreen() override;

    const HadithModel& hadith() const { return m_hadith; }
    const hadith_texts::ReadingSettings& settings() const { return m_settings; }
    QString barTitle() const;
    std::optional<QString> headerTitle() const;
    std::optional<QString> headerSubtitle() const;
    QString positionLabel() const;

    void goNext();
    void goPrevious();
    void openSettings();
    void copy();
    void share();
    // Shows other settings (as the sheet's "تم" does, without storing them).
    void applySettings(const hadith_texts::ReadingSettings& settings);

protected:
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QCoro::Task<void> goTo(bool next);
    QCoro::Task<void> runSettingsSheet();
    void rebuild();
    void placeBottomBar();

    HadithController& m_controller;
    HadithModel m_hadith;
    hadith_texts::ReadingSettings m_settings;
    int m_direction = 1;
    bool m_moving = false;
    SliverScrollPage* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    QWidget* m_bottomBar = nullptr;
    QLabel* m_position = nullptr;
    QPointer<QVariantAnimation> m_slide;
    std::vector<Subscription> m_subscriptions;
};
