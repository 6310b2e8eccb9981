/*
 * Shows one surah's information inside a tray, starting as a spinner and filled in by a coroutine
 * that the constructor launches. load() gathers the surah's row and its study record into m_facts,
 * then showAnswer() replaces the spinner with a notice or with the compact view and its expand
 * button. After its waits load() checks a weak reference to m_alive before it touches the card
 * again. The facts and the ayah callback are kept, so expand() can open the full screen without
 * loading again.
 */
#include "features/quran/cards/surah_info_tray_card.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_colors.h"
#include "core/widgets/gold_spinner.h"
#include "data/quran/quran_repository.h"
#include "data/study/study_extras_repository.h"
#include "features/quran/cards/card_widgets.h"
#include "features/quran/cards/surah_info_screen.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QColor kGold = QColor::fromRgba(AppColors::kAccentGold);

QColor trayInk(const QWidget* context) {
    return AppColors::isDark(context) ? QColor(255, 255, 255, 235) : QColor::fromRgba(0xFF2E251B);
}
QColor trayMuted(const QWidget* context) {
    if (!AppColors::isDark(context)) return QColor::fromRgba(0xFF8B8174);
    return AppColors::trueBlack() ? QColor::fromRgba(0xFFA3A3A3) : QColor::fromRgba(0xFFA29E94);
}
}  // namespace

SurahInfoTrayCard::SurahInfoTrayCard(int surah, SurahInfoView::OpenAyah onOpenAyah, QWidget* parent)
    : QWidget(parent), m_onOpenAyah(std::move(onOpenAyah)) {
    setObjectName(QStringLiteral("surahInfoTrayCard"));
    setLayoutDirection(Qt::RightToLeft);
    m_facts.surah = surah;
    // Stands in as the name until load() finds a row with a name that is not empty.
    m_facts.name = formatNumerals(QString::number(surah));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    m_face = new GoldSpinner(28, this);
    m_column->addWidget(m_face, 1, Qt::AlignCenter);
    // Kept last because a QCoro task starts running at once: if nothing has to wait, showAnswer()
    // runs inside this constructor and needs the column and the spinner in place.
    startDetached(load());
}

SurahInfoTrayCard::~SurahInfoTrayCard() { *m_alive = false; }

QCoro::Task<void> SurahInfoTrayCard::load() {
    // These copies live in the coroutine's frame and stay readable if the card is destroyed during
    // a wait, when its members no longer are.
    std::weak_ptr<bool> alive = m_alive;
    const int surah = m_facts.surah;
    std::optional<SurahModel> row;
    if (QuranRepository* quran = Registry::instance().tryFind<QuranRepository>()) {
        try {
            // Named tasks, each awaited once: GCC 12 can free the
            // temporaries of an awaited call twice.
            QCoro::Task<std::optional<SurahModel>> rowTask = quran->getSurah(surah);
            row = co_await std::move(rowTask);
        } catch (const std::exception& e) {
            // A failed row lookup does not end the load: the card keeps the number as its name and
            // goes on to the study record.
            qDebug().noquote() << "surah information: no surah row —" << e.what();
        }
        if (alive.expired()) co_return;
    }
    // The repository answers nothing (never throws) when the study
    // database is not installed.
    QCoro::Task<std::optional<SurahInfo>> infoTask = StudyExtrasRepository::instance().surahInfo(surah);
    const std::optional<SurahInfo> info = co_await std::move(infoTask);
    if (alive.expired()) co_return;
    // Nothing is written to m_facts until both waits are over. An empty name or a count of zero is
    // ignored, so the number stays as the name and the count stays unset.
    if (row) {
        if (!row->nameAr.isEmpty()) m_facts.name = row->nameAr;
        if (row->ayahCount > 0) m_facts.ayahCount = row->ayahCount;
    }
    m_facts.info = info;
    // The record alone decides: a surah with a row but no record gets the notice.
    showAnswer(info.has_value());
}

void SurahInfoTrayCard::showAnswer(bool found) {
    m_loading = false;
    // Deleting the spinner also takes it out of the layout. The pointer is then cleared because
    // changeEvent() reads it later.
    delete m_face;
    m_face = nullptr;
    if (!found) {
        QLabel* nothing = cardLabel(kNothingText, cardFont(14, 400), trayMuted(this), this, true);
        nothing->setObjectName(QStringLiteral("surahInfoNothing"));
        nothing->setAlignment(Qt::AlignCenter);
        m_face = nothing;
        m_column->addWidget(nothing, 1);
        return;
    }
    auto* head = new QHBoxLayout;
    head->addStretch(1);
    auto* expandButton = new SquareGlyphButton(faSolid(0xF065), QStringLiteral("عرض كامل"), kGold, this);
    expandButton->setObjectName(QStringLiteral("surahInfoExpand"));
    connect(expandButton, &QAbstractButton::clicked, this, [this] { expand(); });
    head->addWidget(expandButton);
    m_column->addLayout(head);
    // The callback is passed without a move because expand() needs it again. The `false` asks for
    // the compact form.
    m_view = new SurahInfoView(m_facts, trayInk(this), trayMuted(this), StudyTextScale::current().value(), m_onOpenAyah,
                               false, this);
    m_column->addWidget(m_view, 1);
    QPointer<SurahInfoView> view(m_view);
    // The tray's text size is the study text size.
    m_scale = StudyTextScale::current().subscribe([view](const double& s) {
        if (view) view->setScale(s);
    });
}

void SurahInfoTrayCard::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::PaletteChange) return;
    if (m_view) m_view->setColours(trayInk(this), trayMuted(this));
    // Once the view is shown m_face is null, and the cast passes that through, so nothing is
    // recoloured here.
    if (auto* nothing = qobject_cast<QLabel*>(m_face)) setTextColour(nothing, trayMuted(this));
}

bool SurahInfoTrayCard::expand() {
    // Refused until loading has finished, and afterwards when no record was found, so the full
    // screen is never opened from here without one.
    if (m_loading || !m_facts.info) return false;
    // Both arguments are taken by value, so the tray keeps its own facts and can be expanded
    // again.
    return SurahInfoScreen::open(this, m_facts, m_onOpenAyah);
}
