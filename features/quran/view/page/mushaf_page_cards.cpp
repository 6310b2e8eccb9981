#include "features/quran/view/page/mushaf_page_cards.h"

#include "core/l10n/numerals.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran/index/sura_name_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString digits(int n) { return formatNumerals(QString::number(n)); }

QLabel* text(const QString& value, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A full-width button that closes the card, then runs its action: the
// action may open a sheet or a route of its own.
void addCardAction(QVBoxLayout* column, QWidget* card, const QString& name, const QString& label,
                   std::function<void()> action) {
    if (!action) return;
    auto* button = new QPushButton(label, card);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    const QColor accent = AppColors::accentInk(card);
    button->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:8px 16px;"
                                         "color:%1;background:transparent;font-size:15px;}"
                                         "QPushButton:hover,QPushButton:focus{background:%2;}")
                              .arg(accent.name(), QColor(accent.red(), accent.green(), accent.blue(), 36).name(QColor::HexArgb)));
    QObject::connect(button, &QPushButton::clicked, card, [card, action = std::move(action)] {
        SmoothDraggableSheet::close(card);
        action();
    });
    column->addWidget(button);
}

// The card's column: its title, then a muted line of facts.
QVBoxLayout* cardHead(QWidget* card, const QString& name, const QString& heading, const QStringList& facts) {
    card->setObjectName(name);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(10);
    auto* title = text(heading, 22, true, card);
    title->setObjectName(name + QStringLiteral("Title"));
    column->addWidget(title);
    auto* line = text(facts.join(QStringLiteral(" · ")), 14, false, card);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(AppColors::mutedText(card).name()));
    column->addWidget(line);
    return column;
}

AdaptiveSheetOptions cardOptions(std::function<QWidget*()> build) {
    AdaptiveSheetOptions options;
    options.minSize = 0.3;
    options.maxSize = 0.8;
    options.builder = [build = std::move(build)](QWidget*) { return build(); };
    return options;
}

}  // namespace

MushafSurahCard::MushafSurahCard(SurahCardData data, SurahCardActions actions, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)) {
    const QString vocalised = SuraNameFont::surahName(m_data.surah.num);
    QStringList facts;
    if (!m_data.surah.revelationLabel().isEmpty()) facts << m_data.surah.revelationLabel();
    if (m_data.surah.ayahCount > 0) facts << QStringLiteral("آياتها ") + digits(m_data.surah.ayahCount);
    facts << QStringLiteral("الصفحة ") + digits(m_data.page);
    if (m_data.juz > 0) facts << QStringLiteral("الجزء ") + digits(m_data.juz);
    QVBoxLayout* column = cardHead(this, QStringLiteral("mushafSurahCard"),
                                   QStringLiteral("سورة ") + (vocalised.isEmpty() ? m_data.surah.nameAr : vocalised), facts);
    column->addSpacing(8);
    addCardAction(column, this, QStringLiteral("surahCardPlay"), QStringLiteral("تشغيل السورة"), std::move(actions.play));
    addCardAction(column, this, QStringLiteral("surahCardTafsir"), QStringLiteral("التفسير"), std::move(actions.tafsir));
    addCardAction(column, this, QStringLiteral("surahCardExport"), QStringLiteral("تصدير السورة"),
                  std::move(actions.exportSurah));
    column->addStretch();
}

MushafThumnCard::MushafThumnCard(ThumnCardData data, ThumnCardActions actions, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)) {
    const MushafDivisionMark& mark = m_data.mark;
    QString heading = mark.label;
    if (mark.hizb) heading += QStringLiteral(" · الحزب ") + digits(*mark.hizb);
    QStringList facts;
    if (m_data.title && !m_data.title->isEmpty()) facts << *m_data.title;
    if (m_data.surahName && mark.ayah)
        facts << QStringLiteral("سورة ") + *m_data.surahName + QStringLiteral(" · آية ") + digits(*mark.ayah);
    if (m_data.juz) facts << QStringLiteral("الجزء ") + digits(*m_data.juz);
    facts << QStringLiteral("الصفحة ") + digits(mark.page);
    QVBoxLayout* column = cardHead(this, QStringLiteral("mushafThumnCard"), heading, facts);

    // The hizb's eight divisions, the medallion's own marked.
    bool anyDivision = false;
    for (const auto& d : m_data.divisions) anyDivision = anyDivision || d.has_value();
    if (anyDivision) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        for (size_t i = 0; i < m_data.divisions.size(); ++i) {
            const auto& d = m_data.divisions[i];
            auto* chip = text(d ? d->label + QLatin1Char(' ') + digits(int(i) + 1) : QString(), 12, false, this);
            chip->setObjectName(QStringLiteral("thumnDivision%1").arg(i + 1));
            const bool own = d && mark.thumn && d->thumn == mark.thumn;
            const QColor accent = AppColors::accentInk(this);
            chip->setStyleSheet(QStringLiteral("border:1px solid %1;border-radius:8px;padding:4px;%2")
                                    .arg(accent.name(), own ? QStringLiteral("background:%1;").arg(
                                                                 QColor(accent.red(), accent.green(), accent.blue(), 48)
                                                                     .name(QColor::HexArgb))
                                                            : QString()));
            row->addWidget(chip);
        }
        column->addLayout(row);
    }
    column->addSpacing(8);
    addCardAction(column, this, QStringLiteral("thumnCardListen"),
              mark.thumn ? QStringLiteral("استمع من أول الثمن") : QStringLiteral("استمع من هذه الآية"),
              std::move(actions.listen));
    addCardAction(column, this, QStringLiteral("thumnCardTafsir"), QStringLiteral("التفسير"), std::move(actions.tafsir));
    if (actions.step && mark.thumn) {
        const int id = *mark.thumn;
        const auto has = actions.hasThumn;
        const auto step = actions.step;
        if (!has || has(id - 1))
            addCardAction(column, this, QStringLiteral("thumnCardPrevious"), QStringLiteral("الثمن السابق"),
                      [step, id] { step(id - 1); });
        if (!has || has(id + 1))
            addCardAction(column, this, QStringLiteral("thumnCardNext"), QStringLiteral("الثمن التالي"),
                      [step, id] { step(id + 1); });
    }
    column->addStretch();
}

SheetRoute* showSurahCard(QWidget* context, SurahCardData data, SurahCardActions actions) {
    return openAdaptiveSheet(context, 0.46, cardOptions([data = std::move(data), actions = std::move(actions)] {
                                 return new MushafSurahCard(data, actions);
                             }));
}

SheetRoute* showThumnCard(QWidget* context, ThumnCardData data, ThumnCardActions actions) {
    return openAdaptiveSheet(context, 0.5, cardOptions([data = std::move(data), actions = std::move(actions)] {
                                 return new MushafThumnCard(data, actions);
                             }));
}
