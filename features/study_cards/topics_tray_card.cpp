// The tray's topics card: the ayah's topics as chips, and the other ayahs
// of the one picked.

#include "features/study_cards/study_tray_cards.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "data/study/ayah_note_stores.h"
#include "features/study_cards/study_nouns.h"
#include "features/study_cards/study_tray_kit.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "ui/theme/color_contrast.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// state(), heading() and body() read the same host load through this key, so the card's state, its
// count and its chips come from one answer.
const char* const kTopicsTopicsLoad = "ayahTopics";

}  // namespace

// The flag is shared with the chip taps and with any running loadAyahs(), which hold their own
// copies of the pointer. Lowering it here tells them the card is gone before they touch a member.
TopicsTrayCard::~TopicsTrayCard() { *m_alive = false; }

QString TopicsTrayCard::kind() const { return QString::fromLatin1(kKind); }

QString TopicsTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "موضوع الآية"); }

TrayCardState TopicsTrayCard::state() const {
    const TrayCardLoad load = host().load(QString::fromLatin1(kTopicsTopicsLoad));
    // Data that holds no topic list reads as an empty list, so a load with no usable answer counts
    // as having nothing to show.
    return study_tray::stateOf(load, !load.data.value<QList<AyahTopic>>().isEmpty());
}

QString TopicsTrayCard::stateText() const {
    return study_tray::sentenceOf(
        state(), BrowseFeature::topics,
        QT_TRANSLATE_NOOP("AyahTrayCards", "لا تتوفر مواضيع مُصنَّفة لهذه الآية في قاعدة البيانات"));
}

// The generation goes up even when nothing is picked, because a load begun for the ayah before may
// still be running. Say topic 7 is picked, the ayah changes, and topic 7 is picked again: the
// first answer still matches the selected id, and only the generation tells it apart.
void TopicsTrayCard::ayahChanged() {
    ++m_generation;
    // With no pick and no list the open part of the card is already closed, so the host is not
    // asked to rebuild it.
    if (!m_selected && !m_ayahs) return;
    m_selected.reset();
    m_ayahs.reset();
    host().cardChanged(kind());
}

TrayCardHeading TopicsTrayCard::heading(QWidget* card) {
    const int n = host().load(QString::fromLatin1(kTopicsTopicsLoad)).count;
    // The header names the ayah, cut at thirty letters.
    const QString ayahText = host().ayahText();
    // A text of 30 UTF-16 units is shown whole; one of 31 is cut to its first 30 and gets the
    // ellipsis. Vowel marks count as units too.
    const QString subtitle = ayahText.size() > 30 ? ayahText.left(30) + QStringLiteral("…") : ayahText;
    return {faSolid(0xF02C),
            title(),
            subtitle,
            false,
            n > 0 ? study_tray::countLabel(host(), StudyNouns::topic.count(n), card) : nullptr,
            {}};
}

QWidget* TopicsTrayCard::body(QWidget* parent) {
    // A face returned here is the whole body, so the chips below are built only when there is
    // none.
    if (QWidget* face = study_tray::stateFace(host(), *this, faSolid(0xF02C), parent)) return face;
    const TrayCardColours colours = host().colours();
    const auto topics = host().load(QString::fromLatin1(kTopicsTopicsLoad)).data.value<QList<AyahTopic>>();
    QVBoxLayout* l = nullptr;
    QWidget* body = trayCardColumn(nullptr, &l, 12);
    l->setContentsMargins(0, 8, 0, 8);
    auto* chips = new BrowseFlow(6, 6, body);
    chips->setObjectName(QStringLiteral("tray-topic-chips"));
    const QColor ink = colours.dark ? QColor(0xC9, 0xA8, 0x4C) : QColor(0x8A, 0x6D, 0x22);
    std::shared_ptr<bool> alive = m_alive;
    for (const AyahTopic& topic : topics) {
        // The first test matters for topics without an id: two empty optionals compare equal, so
        // with nothing picked such a topic would otherwise be drawn as selected.
        const bool on = topic.topicId && m_selected == topic.topicId;
        auto* chip = new QPushButton(topic.name, chips);
        chip->setObjectName(QStringLiteral("tray-topic-chip"));
        chip->setProperty("selected", on);
        chip->setEnabled(topic.topicId.has_value());
        chip->setCursor(Qt::PointingHandCursor);
        const QColor fill = withOpacity(ink, on ? 0.24 : (colours.dark ? 0.14 : 0.08));
        chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:16px;padding:5px 12px;"
                                           "font-size:13px;font-weight:700;background:%2;color:%3;}")
                                .arg(withOpacity(ink, 0.22).name(QColor::HexArgb), fill.name(QColor::HexArgb),
                                     ink.name(QColor::HexArgb)));
        if (topic.topicId) {
            const qint64 id = *topic.topicId;
            // The connection ends with the chips widget, and the flag covers a tap that comes
            // after the card is gone but before the chips are. The id is copied because the topic
            // belongs to a list local to this method.
            QObject::connect(chip, &QPushButton::clicked, chips, [this, alive, id] {
                if (*alive) toggle(id);
            });
        }
        chips->addChild(chip);
    }
    l->addWidget(chips);
    if (m_selected) {
        // An unset m_ayahs means the answer has not come; a set but empty list means it came and
        // holds no other ayah. The two get different faces, so they must not be merged.
        if (!m_ayahs) {
            // The chosen topic's ayahs are still on their way.
            l->addWidget(host().loadingFace(body));
        } else {
            const QList<QPair<int, int>>& ayahs = *m_ayahs;
            QLabel* head = host().label(
                ayahs.isEmpty() ? QCoreApplication::translate("AyahTrayCards", "لا آيات أخرى في هذا الموضوع")
                                : QCoreApplication::translate("AyahTrayCards", "آيات الموضوع: %1")
                                      .arg(formatNumerals(QString::number(ayahs.size()))),
                colours.text, 11.5, QFont::Bold, body);
            head->setObjectName(QStringLiteral("tray-topic-ayahs-head"));
            l->addWidget(head);
            auto* flow = new BrowseFlow(6, 6, body);
            // The taps below hold the host rather than the card, so they need no alive flag, but
            // the host has to outlive these chips.
            TrayCardHost* tray = &host();
            for (const auto& [s, a] : ayahs) {
                auto* chip =
                    new QPushButton(tray->surahName(s) + QLatin1Char(' ') + formatNumerals(QString::number(a)), flow);
                chip->setObjectName(QStringLiteral("tray-topic-ayah"));
                chip->setCursor(Qt::PointingHandCursor);
                chip->setStyleSheet(
                    QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:3px 10px;"
                                   "font-size:12px;background:transparent;color:%2;}")
                        .arg(withOpacity(ink, 0.3).name(QColor::HexArgb), colours.text.name(QColor::HexArgb)));
                QObject::connect(chip, &QPushButton::clicked, flow, [tray, s = s, a = a] { tray->openAyah(s, a); });
                flow->addChild(chip);
            }
            l->addWidget(flow);
        }
    }
    l->addStretch();
    return study_tray::cardBody(host(), body, parent);
}

// A tap on the picked topic closes it, and a tap on another one switches to it without closing
// first.
void TopicsTrayCard::toggle(qint64 topicId) {
    if (m_selected == topicId) {
        m_selected.reset();
        m_ayahs.reset();
        host().cardChanged(kind());
        return;
    }
    // The new pick is stored and the old list dropped before the host is told, so the rebuilt card
    // shows the loading face instead of the former topic's ayahs. The load starts last and
    // announces its own result.
    m_selected = topicId;
    m_ayahs.reset();
    host().cardChanged(kind());
    startDetached(loadAyahs(topicId));
}

QCoro::Task<void> TopicsTrayCard::loadAyahs(qint64 topicId) {
    // The flag is copied into the coroutine before it suspends, since the card may be destroyed
    // while the answer is awaited and m_alive could then no longer be read.
    std::shared_ptr<bool> alive = m_alive;
    const int generation = m_generation;
    QCoro::Task<QList<QPair<int, int>>> task = host().topicAyahs(topicId);
    const QList<QPair<int, int>> ayahs = co_await std::move(task);
    // The flag is tested first because the other two tests read members. If topic 7 and then topic
    // 9 are tapped, the answer for 7 is dropped here, as is any answer asked for under an earlier
    // ayah.
    if (!*alive || m_selected != topicId || generation != m_generation) co_return;
    QList<QPair<int, int>> others;
    // The tray's own ayah is left out, so a topic that holds only this ayah ends with an empty
    // list and the line saying there are no others.
    for (const auto& p : ayahs)
        if (p != qMakePair(host().surah(), host().ayah())) others << p;
    m_ayahs = others;
    host().cardChanged(kind());
}
