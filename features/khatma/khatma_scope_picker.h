#pragma once

#include "features/khatma/khatma_create_form.h"
#include "features/khatma/khatma_wheel.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The sheet on which a new plan's scope is picked: the whole Quran, a run of
// juz, hizb, rub or thumn, a run of surahs, or any range of ayahs, each end
// on its own wheel. "تم" closes the sheet with the choice; every kind
// visited keeps its pick while the sheet is open.
class KhatmaScopePicker : public QWidget {
    Q_OBJECT

public:
    KhatmaScopePicker(std::shared_ptr<const KhatmaMushaf> mushaf, QStringList thumnNames, KhatmaScopeChoice initial,
                      QWidget* parent = nullptr);

    KhatmaScopeChoice choice() const;
    KhatmaScopeKind kind() const { return m_kind; }
    void chooseKind(KhatmaScopeKind kind);
    void chooseJuz(int n);
    // The wheel shown under a key ("juz-from", "ayahs-to-ayah-78"), if any.
    KhatmaWheel* wheel(const QString& key) const { return m_wheels.value(key); }
    QString caption() const;
    bool canFinish() const;
    void finish();

    // The pick of a kind, its first pick until one is made.
    std::pair<int, int> pickFor(KhatmaScopeKind kind);
    void set(KhatmaScopeKind kind, std::optional<int> from, std::optional<int> to);

    static QVariant toVariant(const KhatmaScopeChoice& choice);
    static std::optional<KhatmaScopeChoice> fromVariant(const QVariant& value);

private:
    int count(KhatmaScopeKind kind) const;
    QString label(KhatmaScopeKind kind, int n) const;
    void rebuild();
    void refresh();
    QWidget* rangeWheels();
    QWidget* ayahBlock(bool start);
    KhatmaWheel* addWheel(const QString& key, QStringList items, int initial);
    void chooseAyah(bool start, int surah, int ayah);
    void follow(const QString& key, int item);

    std::shared_ptr<const KhatmaMushaf> m_mushaf;
    QStringList m_thumnNames;
    KhatmaScopeKind m_kind;
    QHash<int, std::pair<int, int>> m_picks;
    QHash<QString, QPointer<KhatmaWheel>> m_wheels;
    QVBoxLayout* m_column;
    QLabel* m_caption = nullptr;
    QWidget* m_done = nullptr;
    QHash<int, QHBoxLayout*> m_ayahRows;  // 1: start block, 0: end block
};
