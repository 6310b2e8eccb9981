// The tray's study cards that show their content in the card itself: the
// pieces they share, the card each of them builds and the sections the
// cards offer full screen. Their bodies stand in a file of their own; the
// tafsir, translation and note in the rooms that own them.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "ui/theme/color_contrast.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "data/quran/quran_translation_repository.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/study_text.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/study_content_repository.h"
#include "features/quran/tray/ayah_tray_study_internal.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran_audio/quran_audio_tray_faces.h"
#include "features/quran/tray/tray_study_texts.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/study_tools/browse_material.h"
#include "features/study_cards/study_note_card.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>

namespace {

int sizeOfGroups(const QVariantMap& m) {
    return static_cast<int>(
        m.value(QStringLiteral("groups")).value<QList<std::shared_ptr<const TanzilGroup>>>().size());
}

}  // namespace

// ----- shared card pieces

QWidget* AyahActionCarouselOverlay::cardLoading(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-loading"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    TrayFaButton::Look look;
    look.fill = Qt::transparent;
    look.ink = QColor(tray_study::kGold);
    look.diameter = 22;
    look.glyphSize = 14;
    auto* ring =
        new TrayFaButton(faSolid(0xF110), QCoreApplication::translate("AyahTrayCards", "جارٍ التحميل"), look, {}, box);
    ring->setBusy(true);
    ring->setFocusPolicy(Qt::NoFocus);
    l->addWidget(ring, 0, Qt::AlignCenter);
    return box;
}

QWidget* AyahActionCarouselOverlay::cardEmpty(FaGlyph icon, const QString& message, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-empty"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    l->setSpacing(10);
    l->addWidget(new FaIcon(icon, 22, withOpacity(m_palette.muted, 0.4), box), 0, Qt::AlignHCenter);
    QLabel* text = trayLabel(message, m_palette.muted, 12.5, QFont::Normal, box);
    text->setObjectName(QStringLiteral("tray-card-empty-text"));
    text->setAlignment(Qt::AlignCenter);
    l->addWidget(text);
    return box;
}

QWidget* AyahActionCarouselOverlay::copyButton(const QString& text, const QString& toast, QWidget* parent) {
    if (text.trimmed().isEmpty()) return nullptr;
    TrayFaButton::Look look;
    look.fill = withOpacity(m_palette.gold, 0.1);
    look.ink = m_palette.gold;
    look.diameter = 30;
    look.glyphSize = 13;
    look.radius = 8;
    QPointer<AyahActionCarouselOverlay> self(this);
    auto* button = new TrayFaButton(
        faRegular(0xF0C5), QCoreApplication::translate("AyahTrayCards", "نسخ"), look,
        [self, text, toast] {
            QApplication::clipboard()->setText(text);
            if (self) AppToast::show(self, toast, faRegular(0xF0C5));
        },
        parent);
    button->setObjectName(QStringLiteral("tray-card-copy"));
    return button;
}

QWidget* AyahActionCarouselOverlay::countLabel(const QString& text, QWidget* parent) {
    if (text.isEmpty()) return nullptr;
    QLabel* l = trayLabel(text, m_palette.muted, 10.5, QFont::Normal, parent, false);
    l->setObjectName(QStringLiteral("tray-card-count"));
    return l;
}

QWidget* AyahActionCarouselOverlay::bodyBox(QWidget* inner, QWidget* parent, bool tight) {
    class Box : public QWidget {
    public:
        Box(QColor fill, QColor border, QWidget* parent) : QWidget(parent), m_fill(fill), m_border(border) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(m_border, 1));
            p.setBrush(m_fill);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        }

    private:
        QColor m_fill, m_border;
    };
    const QColor fill = !m_palette.dark
                            ? QColor(0xFB, 0xF8, 0xF1)
                            : (AppColors::trueBlack() ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18));
    auto* box = new Box(fill, m_palette.border, parent);
    box->setObjectName(QStringLiteral("tray-card-box"));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(tight ? 12 : 16, tight ? 4 : 14, tight ? 12 : 16, tight ? 2 : 16);
    l->addWidget(inner);
    return box;
}

// ----- the cards

bool AyahActionCarouselOverlay::buildStudyCard(TrayTool tool, QVBoxLayout* col, QWidget* card) {
    using T = TrayTool;
    const auto add = [&](QWidget* head, QWidget* body) {
        col->addWidget(head);
        col->addWidget(body, 1);
    };
    // The header's expand button, offered only when the card has sections to
    // read full screen.
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto expandWith = [self](FaGlyph icon, QList<AyahReaderSection> sections, const QString& title,
                                   std::optional<QString> subtitle = std::nullopt) -> std::function<void()> {
        if (sections.isEmpty()) return {};
        return [self, icon, sections, title, subtitle] {
            if (self) self->openCardReader(icon, sections, title, subtitle);
        };
    };
    // A room's card: laid out as its own, or in the frame every room's card
    // wears.
    if (TrayCard* own = roomCard(trayToolName(tool))) {
        if (!own->layOut(col, card)) col->addWidget(new TrayCardShell(*own, *m_cardHost, card), 1);
        return true;
    }
    switch (tool) {
    case T::tafsir:
    case T::translation:
        return false;
    case T::mutashabihat: {
        const QVariantMap m = load(TrayLoader::mutashabihat).answer.data.toMap();
        const auto entries = m.value(QStringLiteral("entries")).value<QList<SimilarAyahEntry>>();
        const int groups = sizeOfGroups(m);
        const int total = groups + static_cast<int>(entries.size());
        const QString title = total == 0 ? QCoreApplication::translate("AyahTrayCards", "المتشابهات")
                                         : QCoreApplication::translate("AyahTrayCards", "المتشابهات (%1)")
                                               .arg(formatNumerals(QString::number(total)));
        QWidget* copy = copyButton(trayMutashabihatCopyText(entries, m_config.ayahText).value_or(QString()),
                                   QCoreApplication::translate("AyahTrayCards", "تم نسخ المتشابهات"), card);
        add(cardHeader(faSolid(0xF07E), title, QString(), false, card, copy,
                       expandWith(faSolid(0xF07E), similarPhraseSections(),
                                  QCoreApplication::translate("AyahTrayCards", "المتشابهات"))),
            tanzilBody(card));
        return true;
    }
    case T::asbab: {
        QWidget* copy = copyButton(load(TrayLoader::asbab).answer.data.toString(),
                                   QCoreApplication::translate("AyahTrayCards", "تم نسخ سبب النزول"), card);
        add(cardHeader(faSolid(0xF5DA), QCoreApplication::translate("AyahTrayCards", "أسباب النزول"), QString(), true,
                       card, copy,
                       expandWith(faSolid(0xF5DA), asbabSections(),
                                  QCoreApplication::translate("AyahTrayCards", "أسباب النزول"))),
            asbabBody(card));
        return true;
    }
    case T::waqafat: {
        const auto notes = load(TrayLoader::waqafat).answer.data.value<QList<WaqfaNote>>();
        QList<bool> talks;
        for (const WaqfaNote& n : notes) talks << n.isTalk();
        add(cardHeader(faRegular(0xF0EB), QCoreApplication::translate("AyahTrayCards", "وقفات"), QString(), false, card,
                       countLabel(StudyNouns::countWithTalks(StudyNouns::reflection, talks), card),
                       expandWith(faRegular(0xF0EB), waqafatSections(),
                                  QCoreApplication::translate("AyahTrayCards", "وقفات"))),
            waqafatBody(card));
        return true;
    }
    case T::topics: {
        const int n = load(TrayLoader::ayahTopics).answer.count;
        add(cardHeader(faSolid(0xF02C), QCoreApplication::translate("AyahTrayCards", "موضوع الآية"),
                       recitationCardSubtitle(m_config.ayahText), false, card,
                       n > 0 ? countLabel(StudyNouns::topic.count(n), card) : nullptr),
            topicsBody(card));
        return true;
    }
    default:
        return buildLanguageCard(tool, col, card) || buildContextCard(tool, col, card);
    }
}

// ----- the cards read full screen

void AyahActionCarouselOverlay::openCardReader(FaGlyph icon, QList<AyahReaderSection> sections, const QString& title,
                                               std::optional<QString> subtitle) {
    if (sections.isEmpty() || !isVisible()) return;
    AyahCardReaderScreen::open(this, title, icon, m_config.ayahText, std::move(subtitle), std::move(sections));
}

QList<AyahReaderSection> AyahActionCarouselOverlay::similarPhraseSections() const {
    const QVariantMap m = load(TrayLoader::mutashabihat).answer.data.toMap();
    const auto entries = m.value(QStringLiteral("entries")).value<QList<SimilarAyahEntry>>();
    const auto notes = load(TrayLoader::studyExtras)
                           .answer.data.toMap()
                           .value(QStringLiteral("mutashabihatNotes"))
                           .value<QList<StudyNote>>();
    QList<AyahReaderSection> sections;
    for (const SimilarAyahEntry& e : entries) {
        AyahReaderSection section;
        section.body = e.text;
        section.heading = e.surahName + QStringLiteral(" · ") + formatNumerals(QString::number(e.ayah));
        sections.append(section);
    }
    for (const StudyNote& n : notes) {
        AyahReaderSection section;
        section.body = n.text;
        section.heading = QCoreApplication::translate("AyahTrayCards", "ضبط المواضع");
        section.source = QCoreApplication::translate("AyahTrayCards", "الموسوعة القرآنية");
        sections.append(section);
    }
    return sections;
}

QList<AyahReaderSection> AyahActionCarouselOverlay::asbabSections() const {
    QList<AyahReaderSection> sections;
    QString text = load(TrayLoader::asbab).answer.data.toString().trimmed();
    if (!text.isEmpty()) {
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        AyahReaderSection section;
        section.body = text.trimmed();
        if (AsbabAlNuzoolRepository* repo = Registry::instance().tryFind<AsbabAlNuzoolRepository>();
            repo && repo->source())
            section.source = *repo->source();
        sections.append(section);
    }
    const auto books = load(TrayLoader::studyExtras)
                           .answer.data.toMap()
                           .value(QStringLiteral("asbabBooks"))
                           .value<QList<AsbabBookEntry>>();
    for (const AsbabBookEntry& e : books) {
        AyahReaderSection section;
        section.body = e.text;
        section.heading = trayAsbabBookLabel(e);
        sections.append(section);
    }
    return sections;
}

QList<AyahReaderSection> AyahActionCarouselOverlay::waqafatSections() const {
    // A note that opens with its own number and title ("3 - …") reads
    // without that line full screen, where the reader numbers nothing.
    static const QRegularExpression numberedTitle(
        QStringLiteral("\\A[ \\t\\r\\n\\f\\v]*[\\x{0660}-\\x{0669}0-9]+ *[-\\x{2013}\\x{2014}] *[^\\n]+\\n?"));
    QList<AyahReaderSection> sections;
    for (const WaqfaNote& n : load(TrayLoader::waqafat).answer.data.value<QList<WaqfaNote>>()) {
        AyahReaderSection section;
        section.body = cleanStudyText(n.text).remove(numberedTitle).trimmed();
        const QString source = n.source && !n.source->isEmpty() ? *n.source : (n.bookName ? *n.bookName : QString());
        if (!source.isEmpty()) section.source = source;
        sections.append(section);
    }
    return sections;
}

StudyNoteContext AyahActionCarouselOverlay::noteContext(QColor accent) const {
    StudyNoteContext c;
    c.accent = accent;
    c.text = m_palette.text;
    c.muted = m_palette.muted;
    c.scale = StudyTextScale::current().value();
    c.surah = m_config.surah;
    c.hafsAyahs = wordAyahNumbersForQalun(m_config.surah, m_config.ayah);
    QPointer<AyahActionCarouselOverlay> self(const_cast<AyahActionCarouselOverlay*>(this));
    c.surahName = [self](int s) { return self ? self->surahName(s) : QString::number(s); };
    c.openAyah = [self](int s, int a) {
        if (self) self->openAyah(s, a);
    };
    return c;
}
