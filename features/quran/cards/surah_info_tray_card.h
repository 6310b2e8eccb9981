#pragma once

#include "features/quran/cards/surah_info_view.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

class QVBoxLayout;

// The surah information card of the ayah tray: a spinner while the study
// database is asked, "لا تتوفر معلومات عن هذه السورة" when it has nothing
// on the surah (or is not installed), else the compact information view and
// a button that opens the full screen.
class SurahInfoTrayCard : public QWidget {
    Q_OBJECT

public:
    SurahInfoTrayCard(int surah, SurahInfoView::OpenAyah onOpenAyah, QWidget* parent = nullptr);
    ~SurahInfoTrayCard() override;

    static inline const QString kNothingText = QStringLiteral("لا تتوفر معلومات عن هذه السورة");
    bool loading() const { return m_loading; }
    SurahInfoView* view() const { return m_view; }
    const SurahInfoFacts& facts() const { return m_facts; }
    // Opens the full screen; only once the information is loaded.
    bool expand();

protected:
    void changeEvent(QEvent*) override;

private:
    QCoro::Task<void> load();
    void showAnswer(bool found);

    SurahInfoFacts m_facts;
    SurahInfoView::OpenAyah m_onOpenAyah;
    bool m_loading = true;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_face = nullptr;
    SurahInfoView* m_view = nullptr;
    Subscription m_scale;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
