/*
 * Builds the card of recitation options and the speed selector, and writes what the listener
 * changes back to the settings. m_options holds the values shown; a control changes it inside
 * changeState, and its value is then saved where the option is kept. The widgets hold the values
 * of the moment they were built, so a change shows through a new build. m_openPanels outlives
 * those builds and lets a detail panel unfold from its former state. A recitation without ayah
 * timings gets a shorter card.
 */
#include "features/quran_audio/recitation_options_card.h"

#include "core/l10n/numerals.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/new_badge.h"
#include "core/study_marks/new_badges.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_icon_action.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/quran_audio/recitation_views.h"
#include "ui/widgets/kit_divider.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// A count of -1 means without end and is shown as ∞; 3 becomes "3×" in the numerals of the app.
QString timesLabel(int times) {
    return times == -1 ? QStringLiteral("∞") : formatNumerals(QString::number(times)) + QStringLiteral("×");
}

QString factorText(double factor) {
    // Whole factors lose their decimals and others keep up to three significant digits: 1.0 gives
    // "1", 1.25 gives "1.25".
    return factor == std::floor(factor) ? QString::number(int(factor)) : QString::number(factor, 'g', 3);
}

QWidget* optionTile(const QString& title, const QString& subtitle, bool value, std::function<void(bool)> onChanged,
                    const recitation_centre::SheetInks& inks, const QString& badge = {},
                    const QString& objectName = {}) {
    // The tile and its switch report to the same callback. The switch passes its new value; the
    // tile passes the opposite of the value it was built with, so a tile built with true sends
    // false until the card is built again.
    auto* tile = new RecitationTile([onChanged, value] { onChanged(!value); }, Qt::transparent, {}, 0);
    tile->setObjectName(objectName);
    tile->setProperty("value", value);
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->setAccessibleName(title);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* toggle = new AdaptiveSwitch(AdaptiveSwitch::Options{.value = value, .onChanged = onChanged});
    row->addWidget(toggle, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(recitationLabel(title, 14, 800, inks.ink, true));
    if (!badge.isEmpty()) titleRow->addWidget(NewBadge::tag(badge));
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    text->addWidget(recitationLabel(subtitle, 12, 400, inks.muted, true));
    row->addLayout(text, 1);
    column->addLayout(row);
    column->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
    return tile;
}

}  // namespace

RecitationOptionsCard::RecitationOptionsCard(QWidget* sheet, recitation_centre::Change change)
    : m_host(sheet), m_change(std::move(change)) {}

void RecitationOptionsCard::readStart(QuranAudioService* service) {
    m_options = RecitationOptions::fromSettings(recitation_centre::settingsStore());
    if (service) m_options.speed = service->currentState().playbackSpeed;
}

void RecitationOptionsCard::saveRepeats() const { m_options.saveRepeats(recitation_centre::settingsStore()); }

// The way for the ayah and passage repeats: the change is made inside changeState, and the repeats
// are saved once it has been applied. Options with a setter of their own in the settings call
// changeState directly and save themselves.
void RecitationOptionsCard::changeOptions(const std::function<void(RecitationOptions&)> change) {
    changeState([&] { change(m_options); });
    saveRepeats();
}

// Builds the whole card anew from m_options and the settings. Each option row is followed by its
// detail panel, which is added even when closed so that unfolding can animate it.
QWidget* RecitationOptionsCard::optionsCard(const Recitation& recitation) {
    const auto inks = recitation_centre::SheetInks::of(m_host);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("optionsCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector by object name keeps the border and background off the child widgets. The
    // colours are written with their alpha, which a plain hex name would lose.
    card->setStyleSheet(QStringLiteral("#optionsCard { background: %1; border: 1px solid %2; border-radius: 18px; }")
                            .arg(inks.optionsFill().name(QColor::HexArgb), inks.hairline.name(QColor::HexArgb)));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(1, 4, 1, 4);
    rows->setSpacing(0);
    // The callbacks stay in the widgets, so they hold this handle and test it before they touch
    // the card, instead of capturing the card directly.
    const recitation_centre::Hosted self(this, m_host);
    ReaderSettings* reader = recitation_centre::readerSettings();
    RecitationAudioSettings* store = recitation_centre::settingsStore();
    // These two rows read and write the settings directly and do not pass through m_options. If
    // either settings object is absent, both rows are left out.
    if (reader && store) {
        rows->addWidget(optionTile(
            QCoreApplication::translate("RecitationOptions", "تظليل الآية وتتبعها في المصحف"),
            QCoreApplication::translate("RecitationOptions", "يبقي المصحف متزامناً مع الآية المسموعة."),
            reader->readerAudioAyahHighlight.value(), [reader](bool on) { reader->setReaderAudioAyahHighlight(on); },
            inks, {}, QStringLiteral("optionHighlight")));
        rows->addWidget(optionTile(
            QCoreApplication::translate("RecitationOptions", "متابعة التلاوة إلى السورة التالية"),
            QCoreApplication::translate(
                "RecitationOptions",
                "عند انتهاء السورة تبدأ التي بعدها. لا يؤثر على «تشغيل الكل» ولا على القوائم، فتلك تُكمل دائماً."),
            store->audioContinueToNextSurah.value(), [store](bool on) { store->setAudioContinueToNextSurah(on); }, inks,
            {}, QStringLiteral("optionNextSurah")));
    }
    // Without ayah timings the repeats of ayah and passage and the talqeen mode are replaced by a
    // note and the repeat of the whole surah. The hidden options keep their values in m_options.
    // startConfiguredPlayback makes the same distinction and reads repeatSurah only for such a
    // recitation.
    if (!recitation.hasAyahTimings()) {
        auto* note = new QWidget;
        note->setObjectName(QStringLiteral("untimedRepeatNote"));
        auto* noteRow = new QHBoxLayout(note);
        noteRow->setContentsMargins(14, 12, 14, 12);
        noteRow->setSpacing(10);
        noteRow->addWidget(new FaIcon(faSolid(0xF05A), 14, recitationGold()), 0, Qt::AlignTop);
        noteRow->addWidget(
            recitationLabel(QCoreApplication::translate(
                                "RecitationOptions", "تكرار الآية والمقطع والصفحة ووضع التلقين تحتاج توقيتات الآيات، "
                                                     "ولا تتوفر لهذا القارئ. اختر قارئاً يدعم التحديد آية بآية، أو "
                                                     "كرّر السورة كاملة."),
                            12.5, 500, inks.muted, true),
            1);
        rows->addWidget(note);
        rows->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
        rows->addWidget(optionTile(
            QCoreApplication::translate("RecitationOptions", "تكرار السورة"),
            QCoreApplication::translate("RecitationOptions", "تُعاد السورة من أولها كلما انتهت، حتى توقفها."),
            m_options.repeatSurah,
            [self](bool on) {
                // This switch goes through changeState alone, so no saveRepeats follows it here.
                if (self) self->changeState([&] { self->m_options.repeatSurah = on; });
            },
            inks, {}, QStringLiteral("optionRepeatSurah")));
        return card;
    }
    rows->addWidget(optionTile(
        QCoreApplication::translate("RecitationOptions", "تكرار الآية"),
        QCoreApplication::translate("RecitationOptions", "كل آية من المقطع تُتلى بعدد المرات، ثم التي بعدها."),
        m_options.repeatEachAyah,
        [self](bool on) {
            if (self) self->changeOptions([on](RecitationOptions& o) { o.repeatEachAyah = on; });
        },
        inks, {}, QStringLiteral("optionRepeatAyah")));
    // The last argument hides the gap between repeats while talqeen is on; the number of repeats
    // can still be chosen. The passage panel below always shows its gap.
    rows->addWidget(repeatDetails(
        m_options.repeatEachAyah, m_options.ayahRepeatCount,
        [self](int times) {
            if (self) self->changeOptions([times](RecitationOptions& o) { o.ayahRepeatCount = times; });
        },
        m_options.ayahRepeatGap,
        [self](QuranRepeatGap gap) {
            if (self) self->changeOptions([gap](RecitationOptions& o) { o.ayahRepeatGap = gap; });
        },
        QCoreApplication::translate("RecitationOptions", "الآية"), !m_options.talqeen));
    // The subtitle depends on the ayah repeat, because a repeated passage then goes through its
    // ayahs with their repeats again. The talqeen row words its subtitle by the same option.
    rows->addWidget(optionTile(
        QCoreApplication::translate("RecitationOptions", "تكرار المقطع"),
        m_options.repeatEachAyah
            ? QCoreApplication::translate("RecitationOptions", "بعد آخر آية يعود المقطع من أوله، آيةً آية كما سبق.")
            : QCoreApplication::translate("RecitationOptions", "يعيد المقطع من بدايته إلى نهايته."),
        m_options.repeatPassage,
        [self](bool on) {
            if (self) self->changeOptions([on](RecitationOptions& o) { o.repeatPassage = on; });
        },
        inks, {}, QStringLiteral("optionRepeatPassage")));
    rows->addWidget(repeatDetails(
        m_options.repeatPassage, m_options.passageRepeatCount,
        [self](int times) {
            if (self) self->changeOptions([times](RecitationOptions& o) { o.passageRepeatCount = times; });
        },
        m_options.passageRepeatGap,
        [self](QuranRepeatGap gap) {
            if (self) self->changeOptions([gap](RecitationOptions& o) { o.passageRepeatGap = gap; });
        },
        QCoreApplication::translate("RecitationOptions", "المقطع"), true));
    rows->addWidget(optionTile(
        QCoreApplication::translate("RecitationOptions", "وضع التلقين"),
        m_options.repeatEachAyah
            ? QCoreApplication::translate("RecitationOptions", "بعد كل مرة تُتلى فيها الآية يتوقف القارئ لتعيدها بعده.")
            : QCoreApplication::translate("RecitationOptions",
                                          "تُتلى الآية ثم يتوقف القارئ لتعيدها بعده، ثم التي بعدها."),
        m_options.talqeen,
        [self](bool on) {
            if (!self) return;
            // changeState and not changeOptions, since talqeen is written by its own setter and
            // not with the repeats.
            self->changeState([&] { self->m_options.talqeen = on; });
            if (RecitationAudioSettings* store = recitation_centre::settingsStore())
                store->setAudioTalqeen(on);
            else
                markNewFeatureOpened(QStringLiteral("reader.talqeen"));
        },
        inks, QStringLiteral("reader.talqeen"), QStringLiteral("optionTalqeen")));
    rows->addWidget(talqeenDetails());
    return card;
}

// Builds the panel under a repeat option: the number of times and, when asked for, the gap between
// them. It changes nothing itself; choices go out through onTimes and onGap. The new panel is
// handed to unfolding, which decides how it appears.
QWidget* RecitationOptionsCard::repeatDetails(bool visible, int times, std::function<void(int)> onTimes,
                                              QuranRepeatGap gap, std::function<void(QuranRepeatGap)> onGap,
                                              const QString& unit, bool showGap) {
    const auto inks = recitation_centre::SheetInks::of(m_host);
    auto* panel = new QWidget;
    // The callers pass a translated word, so it is compared with the translation of the same
    // source text. The name must differ between the two panels, because unfolding remembers by
    // name which one was open.
    panel->setObjectName(unit == QCoreApplication::translate("RecitationOptions", "الآية")
                             ? QStringLiteral("ayahRepeatDetails")
                             : QStringLiteral("passageRepeatDetails"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 8, 14, 12);
    column->setSpacing(8);
    column->addWidget(
        recitationLabel(QCoreApplication::translate("RecitationOptions", "عدد المرات"), 12.5, 700, inks.muted));
    // An endless repeat selects the fifth segment. Any other count selects the first of the first
    // four offers that is at least as large, or the fourth when it exceeds them all. A count
    // between the second and third offers therefore shows the third, index 2; the stored count
    // itself is not changed.
    int selected = 4;
    if (times != -1) {
        selected = 3;
        for (int i = 0; i < 4; ++i)
            if (kOfferedRepeatCounts.at(i) >= times) {
                selected = i;
                break;
            }
    }
    QStringList labels;
    // The labels follow the order of the offered counts, so the index a segment reports can be
    // used on the same list.
    for (int n : kOfferedRepeatCounts) labels << timesLabel(n);
    auto* counts = new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{
        .labels = labels, .selectedIndex = selected, .onChanged = [onTimes](int index) {
            onTimes(kOfferedRepeatCounts.at(index));
        }});
    counts->setObjectName(QStringLiteral("repeatCounts"));
    column->addWidget(counts);
    if (showGap) {
        const QList<QuranRepeatGap> gaps = offeredRepeatGaps();
        // A gap that is not on offer gives -1. stepGap then counts from 0, so a longer gap leads
        // to index 1, and the button for a shorter one is off.
        const int i = int(gaps.indexOf(gap));
        const auto stepGap = [gaps, i, onGap](int step) {
            const int j = std::max(i, 0) + step;
            // The index is held between 0 and 10, so offeredRepeatGaps has to supply at least
            // eleven entries. The list and position are those of this build.
            if (j >= 0 && j <= 10) onGap(gaps.at(j));
        };
        auto* gapRow = new QHBoxLayout;
        gapRow->setSpacing(4);
        gapRow->addWidget(recitationLabel(QCoreApplication::translate("RecitationOptions", "الفاصل بين المرات"), 12.5,
                                          700, inks.muted),
                          1);
        // At the first gap an empty function is passed, which makes IconAction fade and disable
        // itself. The button for a longer gap does the same at index 10.
        auto* shorter = new recitation_centre::IconAction(
            QCoreApplication::translate("RecitationOptions", "فاصل أقصر"), faSolid(0xF068), inks.ink,
            i > 0 ? std::function<void()>([stepGap] { stepGap(-1); }) : std::function<void()>());
        shorter->setObjectName(QStringLiteral("gapShorter"));
        gapRow->addWidget(shorter);
        QLabel* label = recitationLabel(repeatGapLabel(gap, unit), 13, 800, inks.ink, true);
        label->setObjectName(QStringLiteral("gapLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(96);
        gapRow->addWidget(label);
        auto* longer = new recitation_centre::IconAction(
            QCoreApplication::translate("RecitationOptions", "فاصل أطول"), faSolid(0x2B), inks.ink,
            i < 10 ? std::function<void()>([stepGap] { stepGap(+1); }) : std::function<void()>());
        longer->setObjectName(QStringLiteral("gapLonger"));
        gapRow->addWidget(longer);
        column->addLayout(gapRow);
    }
    column->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
    return unfolding(panel, visible);
}

// Builds the choice of how long the listener's turn lasts, as a factor of the ayah's length. It is
// made even when talqeen is off, then closed, so that switching the mode on can unfold it.
QWidget* RecitationOptionsCard::talqeenDetails() {
    const auto inks = recitation_centre::SheetInks::of(m_host);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("talqeenDetails"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 8, 14, 12);
    column->setSpacing(8);
    column->addWidget(recitationLabel(
        QCoreApplication::translate("RecitationOptions", "مدة دورك، بالنسبة إلى طول الآية"), 12.5, 700, inks.muted));
    QStringList labels;
    for (double f : kOfferedTalqeenTurns) labels << formatNumerals(factorText(f)) + QStringLiteral("×");
    // The search compares doubles exactly. A turn that is not among the offered ones gives -1, and
    // the first segment is shown as selected while m_options keeps its value.
    const int selected = std::max(0, int(kOfferedTalqeenTurns.indexOf(m_options.talqeenTurn)));
    const recitation_centre::Hosted self(this, m_host);
    auto* turns = new AdaptiveSegmentedControl(
        AdaptiveSegmentedControl::Options{.labels = labels, .selectedIndex = selected, .onChanged = [self](int index) {
                                              if (!self) return;
                                              const double factor = kOfferedTalqeenTurns.at(index);
                                              // The card's own value changes first; the setting is
                                              // then written as a percentage, and only if there is
                                              // a store.
                                              self->changeState([&] { self->m_options.talqeenTurn = factor; });
                                              if (RecitationAudioSettings* store = recitation_centre::settingsStore())
                                                  store->setAudioTalqeenTurn(QuranTalqeen{factor}.percent());
                                          }});
    turns->setObjectName(QStringLiteral("talqeenTurns"));
    column->addWidget(turns);
    return unfolding(panel, m_options.talqeen);
}

// The body is built anew on every change, so a panel that was open or
// closed in the last build and is the other way now grows or shrinks from
// its top over 220 ms instead of jumping.
QWidget* RecitationOptionsCard::unfolding(QWidget* panel, bool open) {
    // The object name is the key to the panel's former state, so it must be set before the panel
    // comes here.
    const QString name = panel->objectName();
    // A panel seen for the first time counts as already being in the wanted state, so the first
    // build shows no animation. The new state is stored at once, and the next build compares with
    // it even if this animation is cut short.
    const bool wasOpen = m_openPanels.value(name, open);
    m_openPanels.insert(name, open);
    if (wasOpen == open) {
        panel->setVisible(open);
        if (!open) panel->setFixedHeight(0);
        return panel;
    }
    // The height is measured from the finished contents, so callers must fill the panel before
    // they pass it on. For a panel of 120 pixels, opening moves the limit from 0 to 120, and
    // closing from 120 to 0.
    const int full = panel->sizeHint().height();
    panel->setMaximumHeight(open ? 0 : full);
    // The animation belongs to the panel, so when a new build deletes the panel halfway, the
    // animation goes with it and the callbacks are no longer called.
    auto* run = new QVariantAnimation(panel);
    run->setObjectName(QStringLiteral("panelFold"));
    run->setDuration(kPanelFoldMs);
    run->setEasingCurve(QEasingCurve::OutCubic);
    run->setStartValue(open ? 0 : full);
    run->setEndValue(open ? full : 0);
    QObject::connect(run, &QVariantAnimation::valueChanged, panel,
                     [panel](const QVariant& h) { panel->setMaximumHeight(h.toInt()); });
    QObject::connect(run, &QVariantAnimation::finished, panel, [panel, open] {
        // An opened panel loses its limit at the end, so it can grow when its text wraps to more
        // lines. A closed one is hidden, which takes it out of the layout and out of keyboard
        // focus.
        if (open)
            panel->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            panel->hide();
    });
    run->start(QAbstractAnimation::DeleteWhenStopped);
    return panel;
}

// Builds the row of offered speeds from m_options, which readStart may have filled from the
// player.
QWidget* RecitationOptionsCard::speedSelector() {
    QStringList labels;
    for (double s : kOfferedSpeeds) labels << factorText(s) + QStringLiteral("x");
    // A speed that is not among the offers marks the first segment, but the speed in use stays as
    // it is until a segment is chosen.
    const int selected = std::max(0, int(kOfferedSpeeds.indexOf(m_options.speed)));
    const recitation_centre::Hosted self(this, m_host);
    auto* speeds = new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{
        .labels = labels, .selectedIndex = selected, .onChanged = [self](int index) {
            if (!self) return;
            const double speed = kOfferedSpeeds.at(index);
            self->changeState([&] { self->m_options.speed = speed; });
            // With a store the speed is only saved here and the player is not called. The service
            // is addressed directly only when there is no store; that call runs detached, and its
            // failure is logged under the given prefix.
            if (RecitationAudioSettings* store = recitation_centre::settingsStore())
                store->setAudioPlaybackSpeed(speed);
            else if (QuranAudioService* service = recitation_centre::recitationService())
                startDetachedLogging(service->setPlaybackSpeed(speed), QStringLiteral("[QuranAudio] speed not set: "));
        }});
    speeds->setObjectName(QStringLiteral("speedSelector"));
    // Speeds read left to right.
    speeds->setLayoutDirection(Qt::LeftToRight);
    return speeds;
}
