/*
 * Stands in for the ayah tray in tests of cards and their shell. A test fills the input fields
 * first (such as `answers`, `counts`, `running`, `missing` and `topics`), hands the host to a
 * card, and then reads from the recording fields what the card did. The widget makers return bare
 * widgets, some under fixed object names for lookup, and the tray's own actions, such as closing a
 * menu, do nothing.
 */
#pragma once

#include "features/quran_base/widgets/tray_card.h"

#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QSet>

#include <functional>
#include <utility>

// A tray that hands out plain widgets, answers its loads from `answers`
// (those in `running` still run), and remembers what a card asked of it.
class FakeTrayCardHost : public TrayCardHost {
public:
    int surah() const override { return 2; }
    int ayah() const override { return 255; }
    QList<int> hafsAyahs() const override { return {255}; }
    TrayCardColours colours() const override { return {false, Qt::black, Qt::gray, Qt::gray, Qt::gray, Qt::yellow}; }
    double rowWidth() const override { return 300; }
    // A running name gives an invalid QVariant even when `answers` already holds its value, so a
    // test can prepare the answer first and let it through by taking the name out of `running`.
    QVariant loaded(const QString& name) const override {
        return running.contains(name) ? QVariant() : answers.value(name);
    }
    QWidget* trayWidget() override { return nullptr; }
    void cardChanged(const QString&) override {}
    void toggleCardMenu(const QString&, QWidget*) override {}
    void closeMenu() override {}
    void dismiss() override {}
    QWidget* headerButtons(std::function<void()> onExpand, QWidget* parent) override {
        expandOffered = static_cast<bool>(onExpand);
        return new QWidget(parent);
    }
    QWidget* loadingFace(QWidget* parent) override {
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("fake-loading"));
        return w;
    }
    QWidget* bodyBox(QWidget* inner, QWidget* parent) override {
        // No frame is drawn: the inner widget itself comes back, now owned by `parent`.
        inner->setParent(parent);
        return inner;
    }
    QScrollArea* bodyScroll(QWidget* body, QWidget* parent) override {
        auto* scroll = new QScrollArea(parent);
        scroll->setWidget(body);
        return scroll;
    }
    QLabel* label(const QString& text, QColor, qreal, int, QWidget* parent, bool) override {
        return new QLabel(text, parent);
    }
    QLabel* studyText(const QString& text, const AppTextStyle&, QWidget* parent) override {
        return new QLabel(text, parent);
    }
    bool loading(const QString& name) const override { return running.contains(name); }
    TrayCardLoad load(const QString& name) const override {
        TrayCardLoad state;
        state.loading = running.contains(name);
        // A missing store counts as failed too, and the fake has no failure of another kind.
        state.missing = state.failed = missing.contains(name);
        state.answered = !state.loading;
        // Data and count keep their defaults while the load runs or its store is missing. A name
        // that no field mentions is answered with an invalid value and a count of 0, the case of
        // nothing for the ayah.
        if (!state.loading && !state.failed) {
            state.data = answers.value(name);
            state.count = counts.value(name);
        }
        return state;
    }
    QString ayahText() const override { return text; }
    QString surahName(int surah) const override { return QStringLiteral("سورة %1").arg(surah); }
    void openAyah(int surah, int ayah) override { opened.append({surah, ayah}); }
    QCoro::Task<QList<QPair<int, int>>> topicAyahs(qint64 topicId) override {
        // QCoro tasks start when called, so the topic is recorded at once, even if `topics`
        // answers later.
        asked << topicId;
        if (!topics) co_return QList<QPair<int, int>>{};
        QCoro::Task<QList<QPair<int, int>>> task = topics(topicId);
        co_return co_await std::move(task);
    }
    QWidget* heading(const TrayCardHeading& heading, QWidget* parent) override {
        expandOffered = static_cast<bool>(heading.onExpand);
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("fake-heading"));
        if (heading.trailing) heading.trailing->setParent(w);
        return w;
    }
    QWidget* glyphButton(FaGlyph, const QString&, int, qreal, std::function<void()> onTap, QWidget* parent) override {
        // The button has no click of its own; a test taps it by calling its entry in `taps`, which
        // follow the order the buttons were made in.
        taps << std::move(onTap);
        return new QWidget(parent);
    }
    QWidget* copyButton(const QString& text, const QString&, QWidget* parent) override {
        // Text of only whitespace gives no button, so a card must cope with null here.
        if (text.trimmed().isEmpty()) return nullptr;
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("fake-copy"));
        return w;
    }
    void openReader(FaGlyph, QList<TrayCardSection> sections, const QString&, std::optional<QString>) override {
        read = std::move(sections);
    }
    bool canPushRoute() const override { return routes; }
    void pushRoute(const QString& route, const QVariantMap& arguments) override { pushed.append({route, arguments}); }

    QHash<QString, QVariant> answers;
    QHash<QString, int> counts;
    QSet<QString> running;
    // Loads whose store is not on this device.
    QSet<QString> missing;
    QString text = QStringLiteral("اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ");
    QList<QPair<int, int>> opened;
    std::function<QCoro::Task<QList<QPair<int, int>>>(qint64)> topics;
    QList<qint64> asked;
    bool routes = false;
    bool expandOffered = false;
    QList<std::function<void()>> taps;
    QList<TrayCardSection> read;
    QList<std::pair<QString, QVariantMap>> pushed;
};
