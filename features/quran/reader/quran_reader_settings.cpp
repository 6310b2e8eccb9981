#include "features/quran/reader/quran_reader_settings.h"

#include "features/quran_audio/ayah_repeat_labels.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran_base/reader_settings.h"
#include "core/services/study_text_scale.h"
#include "ui/widgets/new_badge.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "features/quran/reader/reader_ui_font.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_inline_stepper.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/quran/reader/centred_column.h"
#include "features/quran/reader/mushaf_palette_picker.h"
#include "features/quran/reflow/reflow_size_card.h"
#include "core/study_marks/browse_feature.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/current_reader_surah.h"
#include "features/quran/reader/study_text_size_screen.h"
#include "ui/layout/adaptive_lane.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kColumnWidth = 680;

QLabel* text(const QString& value, qreal size, int weight, QColor colour, QWidget* parent) {
    auto* l = new QLabel(value, parent);
    l->setFont(readerUiFont(size, weight));
    l->setWordWrap(true);
    if (colour.isValid()) {
        setTextColour(l, colour);
    }
    return l;
}

// A titled group: a small heading and the card of its rows.
QWidget* section(const QString& title, QList<QWidget*> rows, const QString& key) {
    SettingsGroupOptions options;
    options.title = title;
    options.rows = std::move(rows);
    options.topSpacing = 14;
    auto* group = new SettingsGroup(options);
    group->setObjectName(key);
    return group;
}

QWidget* switchRow(const char* key, const QString& title, const QString& subtitle, FaGlyph icon, bool value,
                   std::function<void(bool)> set, bool enabled = true, QWidget* badge = nullptr) {
    SettingsSwitchRowOptions o;
    o.title = title;
    o.subtitle = subtitle;
    o.value = value;
    o.onChanged = std::move(set);
    o.icon = icon;
    o.enabled = enabled;
    o.badge = badge;
    auto* row = new SettingsSwitchRow(o);
    row->setObjectName(QString::fromLatin1(key));
    return row;
}

// A badge, title and subtitle over a row of segments.
QWidget* segmentedTile(const char* key, FaGlyph icon, const QString& title, const QString& subtitle, QStringList labels,
                       int selected, std::function<void(int)> onChanged) {
    auto* box = new QWidget;
    box->setObjectName(QString::fromLatin1(key));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 14);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new SettingsIcon(icon));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(title, 15, 700, {}, box));
    auto* sub = text(subtitle, 12.5, 500, AppColors::mutedText(box), box);
    sub->setObjectName(QStringLiteral("tileSubtitle"));
    texts->addWidget(sub);
    head->addLayout(texts, 1);
    col->addLayout(head);
    AdaptiveSegmentedControl::Options o;
    o.labels = std::move(labels);
    o.selectedIndex = selected;
    o.onChanged = std::move(onChanged);
    o.selectedFill = AppColors::gold();
    o.height = 36;
    auto* segments = new AdaptiveSegmentedControl(o, box);
    segments->setObjectName(QStringLiteral("segments"));
    col->addWidget(segments);
    return box;
}

// A page shown above everything in the window, sheets included, with its
// own way back: the back button and Escape take it away again and leave
// what was under it as it was.
class OverEverythingPage : public QWidget, public RouteNavigator {
public:
    explicit OverEverythingPage(QWidget* page) {
        setObjectName(QStringLiteral("overEverythingPage"));
        setAutoFillBackground(true);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(page);
        RouteNavigator::install(this, this);
    }
    void setEntry(OverlayEntryRef entry) { m_entry = std::move(entry); }
    bool canPop() const override { return true; }
    void pop() override {
        OverlayEntryRef entry = std::move(m_entry);
        hide();
        deleteLater();
        if (entry) entry->remove();
    }

private:
    OverlayEntryRef m_entry;
};

void showOverEverything(QWidget* context, QWidget* page) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) host = OverlayHost::attach(context->window());
    auto* holder = new OverEverythingPage(page);
    holder->setPalette(context->palette());
    holder->setEntry(host->insert(holder));
    holder->show();
    page->setFocus();
}

}  // namespace

const QList<int>& QuranReaderSettingsPanel::repeatValues() {
    static const QList<int> values{0, 2, 3, 5, 10, -1};
    return values;
}

QStringList QuranReaderSettingsPanel::repeatLabels() {
    QStringList labels{QCoreApplication::translate("QuranReaderSettings", "لا")};
    for (int v : {2, 3, 5, 10}) labels << formatNumerals(QString::number(v)) + QStringLiteral("×");
    labels << QStringLiteral("∞");
    return labels;
}

int QuranReaderSettingsPanel::repeatIndexFor(int count) {
    if (count == 0) return 0;
    if (count < 0) return 5;
    const int steps[] = {2, 3, 5, 10};
    for (int i = 0; i < 4; ++i)
        if (steps[i] >= count) return i + 1;
    return 4;
}

QString QuranReaderSettingsPanel::repeatTimesLabel(int count) { return ::repeatTimesLabel(count); }

QString QuranReaderSettingsPanel::repeatSubtitle(int count) {
    if (count == 0) return QCoreApplication::translate("QuranReaderSettings", "تُتلى كل آية مرة واحدة.");
    if (count == -1) return QCoreApplication::translate("QuranReaderSettings", "تتكرر الآية التي تبدأ منها بلا توقف.");
    return QCoreApplication::translate("QuranReaderSettings", "تُتلى كل آية %1، ثم التي بعدها.")
        .arg(repeatTimesLabel(count));
}

const QList<double>& QuranReaderSettingsPanel::speedSteps() {
    static const QList<double> steps{0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    return steps;
}

QStringList QuranReaderSettingsPanel::speedLabels() {
    QStringList labels;
    for (double step : speedSteps()) {
        const QString number = step == std::floor(step) ? QString::number(int(step)) : QString::number(step, 'g', 4);
        labels << formatNumerals(number) + QStringLiteral("×");
    }
    return labels;
}

int QuranReaderSettingsPanel::speedIndexFor(double speed) {
    for (int i = 0; i < speedSteps().size(); ++i)
        if (std::abs(speedSteps()[i] - speed) <= 0.01) return i;
    return 1;
}

QString QuranReaderSettingsPanel::speedSubtitle(double speed) {
    if (speed == 1.0) return QCoreApplication::translate("QuranReaderSettings", "سرعة التلاوة الطبيعية.");
    if (speed > 1.0) return QCoreApplication::translate("QuranReaderSettings", "تلاوة أسرع.");
    return QCoreApplication::translate("QuranReaderSettings", "تلاوة أبطأ، مناسبة للتعلّم.");
}

QuranReaderSettingsPanel::QuranReaderSettingsPanel(AppearanceSettings& settings, bool inSheet,
                                                   std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_reader(Registry::instance().find<ReaderSettings>()),
      m_audio(Registry::instance().find<RecitationAudioSettings>()), m_inSheet(inSheet), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("quranReaderSettings"));
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("quranReaderSettingsHeader"));
    auto* headCol = new QVBoxLayout(header);
    headCol->setContentsMargins(18, inSheet ? 8 : 12, 18, 12);
    headCol->setSpacing(4);
    if (inSheet) {
        auto* handle = new QWidget(header);
        handle->setObjectName(QStringLiteral("sheetDragHandle"));
        handle->setFixedSize(42, 4);
        handle->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.45); border-radius: 2px;"));
        headCol->addWidget(handle, 0, Qt::AlignHCenter);
        headCol->addSpacing(6);
    }
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    if (!inSheet && m_onBack) {
        auto* back = new GlassBackButton(m_onBack, 40, header);
        back->setObjectName(QStringLiteral("quranReaderSettingsBack"));
        titleRow->addWidget(back);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = text(QCoreApplication::translate("QuranReaderSettings", "إعدادات القرآن"), 22, 800, {}, header);
    title->setObjectName(QStringLiteral("quranReaderSettingsTitle"));
    titles->addWidget(title);
    titles->addWidget(text(QCoreApplication::translate("QuranReaderSettings", "خيارات القراءة والعرض الخاصة بالمصحف."),
                           13, 500, AppColors::mutedText(this), header));
    titleRow->addLayout(titles, 1);
    headCol->addLayout(titleRow);
    col->addWidget(header);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.25);"));
    col->addWidget(rule);

    // A sheet scrolls its content itself; the page keeps a list of its own.
    if (!inSheet) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("quranReaderSettingsList"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        useThinScrollBars(m_scroll);
        col->addWidget(m_scroll, 1);
    }
    m_column = col;

    auto again = [this](const auto&) { scheduleRebuild(); };
    const ObservableGroup shown =
        m_reader.all() + ObservableGroup(m_settings.darkOled, m_settings.useEasternNumerals, m_settings.themeMode,
                                         m_audio.audioRepeatCount, m_audio.audioPlaybackSpeed);
    for (Subscription& subscription : shown.subscribe([this] { scheduleRebuild(); }))
        m_subscriptions.push_back(std::move(subscription));
    m_subscriptions.push_back(StudyTextScale::current().subscribe(again));
    rebuild();
}

// A control's own click writes the store, which calls back here: the list is
// rebuilt after that click has returned, never under it.
void QuranReaderSettingsPanel::scheduleRebuild() {
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QPointer<QuranReaderSettingsPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_rebuildPending = false;
        self->rebuild();
    });
}

void QuranReaderSettingsPanel::rebuild() {
    if (!m_scroll) {
        QWidget* list = buildList();
        if (m_list) {
            // The layout hands back the old widget's item, which is ours to free.
            delete m_column->replaceWidget(m_list, list);
            m_list->hide();
            m_list->deleteLater();
        } else {
            m_column->addWidget(list, 1);
        }
        m_list = list;
        return;
    }
    const int offset = m_scroll->verticalScrollBar()->value();
    QWidget* old = m_scroll->takeWidget();
    if (old) old->deleteLater();
    m_scroll->setWidget(new CentredColumn(buildList(), kColumnWidth));
    m_scroll->verticalScrollBar()->setValue(offset);
}

QWidget* QuranReaderSettingsPanel::buildList() {
    AppearanceSettings& s = m_settings;
    ReaderSettings& r = m_reader;
    RecitationAudioSettings& a = m_audio;
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    list->setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(18, 16, 18, 18);
    col->setSpacing(6);

    // Continuous scroll leads, on a card of its own.
    {
        const bool on = r.readerSinglePage.value();
        auto* card = new SettingsCard({switchRow(
            "readerSinglePage", QCoreApplication::translate("QuranReaderSettings", "التمرير المستمر"),
            on ? QCoreApplication::translate("QuranReaderSettings", "الصفحات تتدفق للأسفل بعرض مريح للقراءة.")
               : QCoreApplication::translate("QuranReaderSettings", "صفحتان متقابلتان، والعجلة تقلب الصفحة."),
            faSolid(0xF70E), on, [&r](bool v) { r.setReaderSinglePage(v); })});
        card->setObjectName(QStringLiteral("continuousScrollCard"));
        card->setStyleSheet(QStringLiteral("#continuousScrollCard { border: 1px solid rgba(197,160,89,0.55); }"));
        col->addWidget(card);
    }
    // The reflowed text's size, and whether it follows the recitation.
    col->addWidget(new ReflowSizeCard(AppBreakpoints::isTablet(this), AppColors::gold()));

    const bool dark = s.isDarkThemeActive();
    auto* picker = new MushafPalettePicker(s);
    QList<QWidget*> appearance{picker};
    appearance << switchRow(
        "darkOled", QCoreApplication::translate("QuranReaderSettings", "وضع OLED"),
        dark ? QCoreApplication::translate("QuranReaderSettings", "خلفية سوداء بالكامل على شاشات OLED.")
             : QCoreApplication::translate("QuranReaderSettings", "يُفعَّل مع النمط الداكن."),
        faRegular(0xF186), s.darkOled.value(), [&s](bool v) { s.setDarkOled(v); }, dark);
    appearance << switchRow(
        "readerPageChrome", QCoreApplication::translate("QuranReaderSettings", "بيانات الصفحة"),
        QCoreApplication::translate("QuranReaderSettings", "إظهار السورة والجزء ورقم الصفحة عند اختفاء الأزرار."),
        faSolid(0xF0CA), r.readerPageChrome.value(), [&r](bool v) { r.setReaderPageChrome(v); });
    appearance << switchRow("readerDivisionCue",
                            QCoreApplication::translate("QuranReaderSettings", "تنبيه الأجزاء والأحزاب"),
                            QCoreApplication::translate("QuranReaderSettings", "اسم الجزء أو الحزب عند بدايته."),
                            faSolid(0xF5FD), r.readerDivisionCue.value(), [&r](bool v) { r.setReaderDivisionCue(v); });
    appearance << switchRow("readerSajdaCue", QCoreApplication::translate("QuranReaderSettings", "تنبيه السجدة"),
                            QCoreApplication::translate("QuranReaderSettings", "إشارة قصيرة حين تبلغ صفحة فيها سجدة."),
                            faSolid(0xF683), r.readerSajdaCue.value(), [&r](bool v) { r.setReaderSajdaCue(v); });
    appearance << switchRow(
        "readerAutoHideControls", QCoreApplication::translate("QuranReaderSettings", "إخفاء الأزرار تلقائياً"),
        QCoreApplication::translate("QuranReaderSettings", "يبقى المصحف هادئاً بعد ثوانٍ من السكون."), faRegular(0xF070),
        r.readerAutoHideControls.value(), [&r](bool v) { r.setReaderAutoHideControls(v); });
    appearance << switchRow(
        "readerFullPageFrame", QCoreApplication::translate("QuranReaderSettings", "الصفحة كاملة بإطارها"),
        QCoreApplication::translate("QuranReaderSettings", "الصفحة كما طُبعت بإطارها وحاشيتها."), faSolid(0xF84C),
        r.readerFullPageFrame.value(), [&r](bool v) { r.setReaderFullPageFrame(v); }, true,
        NewBadge::tag(QStringLiteral("reader.fullPageFrame")));
    appearance << switchRow("readerPageFold", QCoreApplication::translate("QuranReaderSettings", "طيّة الصفحة"),
                            QCoreApplication::translate("QuranReaderSettings", "خط خفيف على طرف الصفحة وعند كعبها."),
                            faSolid(0xF518), r.readerPageFold.value(), [&r](bool v) { r.setReaderPageFold(v); });
    appearance << switchRow(
        "readerReturnCard", QCoreApplication::translate("QuranReaderSettings", "بطاقة العودة"),
        QCoreApplication::translate("QuranReaderSettings",
                                    "صورة صغيرة للصفحة التي كنت فيها بعد القفز، تعود إليها بلمسة."),
        faSolid(0xF2EA), r.readerReturnCard.value(), [&r](bool v) { r.setReaderReturnCard(v); }, true,
        NewBadge::tag(QStringLiteral("reader.returnCard")));
    const bool awake = r.readerKeepAwake.value();
    appearance << switchRow(
        "readerKeepAwake", QCoreApplication::translate("QuranReaderSettings", "إبقاء الشاشة مضاءة"),
        awake ? QCoreApplication::translate("QuranReaderSettings", "لا تنطفئ الشاشة ما دام المصحف أمامك.")
              : QCoreApplication::translate("QuranReaderSettings", "تنطفئ الشاشة حسب إعدادات الجهاز."),
        faRegular(0xF185), awake, [&r](bool v) { r.setReaderKeepAwake(v); });
    col->addWidget(section(QCoreApplication::translate("QuranReaderSettings", "المظهر"), appearance,
                           QStringLiteral("appearanceSection")));

    const bool eastern = s.useEasternNumerals.value();
    const bool shade = r.readerAudioAyahHighlight.value();
    col->addWidget(section(
        QCoreApplication::translate("QuranReaderSettings", "القراءة"),
        {switchRow("useEasternNumerals", QCoreApplication::translate("QuranReaderSettings", "الأرقام العربية الشرقية"),
                   eastern ? QCoreApplication::translate("QuranReaderSettings", "تظهر الأرقام بصيغة ١٢٣.")
                           : QCoreApplication::translate("QuranReaderSettings", "تظهر الأرقام بصيغة 123."),
                   faSolid(0xF08D), eastern, [&s](bool v) { s.setUseEasternNumerals(v); }),
         switchRow(
             "readerAudioAyahHighlight",
             QCoreApplication::translate("QuranReaderSettings", "تمييز الآية أثناء التلاوة"),
             shade ? QCoreApplication::translate("QuranReaderSettings",
                                                 "يظهر ظل خفيف على الآية التي تُتلى الآن، وتتبعها الصفحة.")
                   : QCoreApplication::translate("QuranReaderSettings", "لا تُظلَّل الآية التي تُتلى، ولا تتبعها الصفحة."),
             faSolid(0xF591), shade, [&r](bool v) { r.setReaderAudioAyahHighlight(v); })},
        QStringLiteral("readingSection")));

    const int repeat = a.audioRepeatCount.value();
    const double speed = a.audioPlaybackSpeed.value();
    col->addWidget(section(QCoreApplication::translate("QuranReaderSettings", "الصوت"),
                           {segmentedTile("audioRepeatCount", faSolid(0xF363),
                                          QCoreApplication::translate("QuranReaderSettings", "تكرار الآية"),
                                          repeatSubtitle(repeat), repeatLabels(), repeatIndexFor(repeat),
                                          [&a](int i) { a.setAudioRepeatCount(repeatValues().value(i)); }),
                            segmentedTile("audioPlaybackSpeed", faSolid(0xF625),
                                          QCoreApplication::translate("QuranReaderSettings", "سرعة التلاوة"),
                                          speedSubtitle(speed), speedLabels(), speedIndexFor(speed),
                                          [&a](int i) { a.setAudioPlaybackSpeed(speedSteps().value(i, 1.0)); })},
                           QStringLiteral("audioSection")));
    col->addWidget(section(QCoreApplication::translate("QuranReaderSettings", "دراسة الآية"), studyTiles(),
                           QStringLiteral("studySection")));
    col->addStretch(1);
    return list;
}

QList<QWidget*> QuranReaderSettingsPanel::studyTiles() {
    QList<QWidget*> tiles;
    auto tile = [&tiles](const char* key, FaGlyph icon, const QString& title, const QString& subtitle,
                         std::function<void()> onTap) {
        SettingsRowOptions o;
        o.title = title;
        o.subtitle = subtitle;
        o.icon = icon;
        o.onTap = std::move(onTap);
        auto* row = new SettingsRow(o);
        row->setObjectName(QString::fromLatin1(key));
        tiles << row;
    };
    QPointer<QuranReaderSettingsPanel> self(this);
    // The size opens over the panel, which stays where it was.
    tile("studyTextScale", faSolid(0xF034), QCoreApplication::translate("QuranReaderSettings", "حجم نص الدراسة"),
         studyScaleSubtitle(StudyTextScale::current().value()), [self] {
             if (self) showOverEverything(self, new StudyTextSizeScreen);
         });
    // The study pages close a sheet first, so coming back lands in the reader.
    auto leaveFor = [self](QString route, QVariantMap arguments) {
        if (!self || !self->m_pushNamed) return;
        PushNamed push = self->m_pushNamed;
        if (SheetRoute* sheet = SheetRoute::of(self)) sheet->close();
        push(route, arguments);
    };
    if (!m_pushNamed) return tiles;
    tile("studyTafsir", faSolid(0xF518), QCoreApplication::translate("QuranReaderSettings", "التفسير"),
         QCoreApplication::translate("QuranReaderSettings", "تصفح تفسير آيات القرآن الكريم."),
         [leaveFor] { leaveFor(QStringLiteral("/quran/tafsir-books"), {}); });
    struct Browse {
        const char* key;
        BrowseFeature feature;
        FaGlyph icon;
        const char* title;
        const char* subtitle;
    };
    static const Browse kBrowse[] = {
        {"studyTranslation", BrowseFeature::translation, faSolid(0xF57D),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "الترجمة"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "ترجمة آيات القرآن.")},
        // The i'rab books are not installed with the program, so their
        // authors are not named here.
        {"studyIrab", BrowseFeature::irab, faSolid(0xF687), QT_TRANSLATE_NOOP("QuranReaderSettings", "الإعراب"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "إعراب كلمات الآية.")},
        {"studyWordMeanings", BrowseFeature::wordMeanings, faSolid(0xE522),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "معاني الكلمات"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "شرح كل كلمة من كتب ألفاظ القرآن وغريبه.")},
        {"studySarf", BrowseFeature::sarf, faSolid(0xF5FD), QT_TRANSLATE_NOOP("QuranReaderSettings", "مشكل الإعراب"),
         QT_TRANSLATE_NOOP("QuranReaderSettings",
                           "وجوه الإعراب من المجتبى لأحمد الخراط والتبيان لأبي البقاء العكبري.")},
        {"studyBalagha", BrowseFeature::balagha, faSolid(0xF56B), QT_TRANSLATE_NOOP("QuranReaderSettings", "البلاغة"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "ملاحظات بلاغية من ١٠ آلاف نصّ.")},
        {"studyTopics", BrowseFeature::topics, faSolid(0xF02C), QT_TRANSLATE_NOOP("QuranReaderSettings", "موضوع الآية"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "تصنيف موضوعي من ٦١٠٠ موضوع قرآني.")},
        {"studyAsbab", BrowseFeature::asbab, faSolid(0xF70E), QT_TRANSLATE_NOOP("QuranReaderSettings", "أسباب النزول"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "سياق نزول الآيات.")},
        {"studyMutashabihat", BrowseFeature::mutashabihat, faSolid(0xF363),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "المتشابهات"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "آيات تشتبه على الحفاظ.")},
        {"studyWaqafat", BrowseFeature::waqafat, faRegular(0xF0EB), QT_TRANSLATE_NOOP("QuranReaderSettings", "وقفات"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "تأملات وتدبّرات من أهل العلم، ٣٧ ألف وقفة.")},
        {"studyQiraat", BrowseFeature::qiraat, faSolid(0xF687), QT_TRANSLATE_NOOP("QuranReaderSettings", "القراءات"),
         QT_TRANSLATE_NOOP("QuranReaderSettings", "اختلافات القراءات العشر مصنّفة بحسب الكلمة.")},
    };
    for (const Browse& b : kBrowse) {
        const BrowseFeature feature = b.feature;
        tile(b.key, b.icon, QCoreApplication::translate("QuranReaderSettings", b.title),
             QCoreApplication::translate("QuranReaderSettings", b.subtitle), [leaveFor, feature] {
                 QVariantMap arguments{{QStringLiteral("feature"), browseFeatureName(feature)}};
                 if (const std::optional<int> surah = currentReaderSurah())
                     arguments.insert(QStringLiteral("surah"), *surah);
                 leaveFor(QStringLiteral("/quran/browse"), arguments);
             });
    }
    return tiles;
}

void QuranReaderSettingsPanel::setPushNamed(PushNamed push) {
    m_pushNamed = std::move(push);
    scheduleRebuild();
}

QString QuranReaderSettingsPanel::studyScaleSubtitle(double scale) {
    return QCoreApplication::translate("QuranReaderSettings", "%1٪ · للتفسير والإعراب وسائر أدوات الدراسة.")
        .arg(formatNumerals(QString::number(qRound(scale * 100))));
}

void QuranReaderSettingsPanel::paintEvent(QPaintEvent*) {}

QuranReaderSettingsScreen::QuranReaderSettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("quranReaderSettingsScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_panel = new QuranReaderSettingsPanel(
        Registry::instance().find<AppearanceSettings>(), false, [this] { RouteNavigator::maybePop(this); }, this);
    col->addWidget(m_panel);
}

void QuranReaderSettingsScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = AppColors::isDark(this);
    p.fillRect(rect(), !dark ? QColor::fromRgb(0xFFFAFAF6)
                             : (AppColors::trueBlack() ? QColor(Qt::black) : QColor::fromRgb(0xFF15130F)));
}
