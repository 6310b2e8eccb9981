/*
 * Shows a card offering the travel adhkar when the selected city is far enough from home.
 * TravelAdhkarPrompt subscribes to the city, the home and the settings that matter, counts the
 * category's entries in a detached task, and sends each of these changes through rebuild().
 * rebuild() drops the old TravelAdhkarPromptView and makes a new one only if the prompt is due, so
 * a view is never updated in place. The view itself holds no logic: it reports its two actions
 * through callbacks, one opening the category and one making the current city home.
 */
#include "features/home/cards/travel/travel_adhkar_prompt.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/reminder_settings.h"
#include "core/startup/detached_task.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "features/home/card/feed_visibility.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/cards/travel/travel_adhkar_home.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"
#include "ui/theme/color_contrast.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The gold disc behind the plane.
class IconDisc : public QWidget {
public:
    // The icon colour is fixed here; a new one comes with the next view.
    explicit IconDisc(const QColor& ink) : m_ink(ink) { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(QColor::fromRgba(AppColors::kAccentGold), 0.16));
        p.drawEllipse(rect());
        FaIcon::paint(p, QRectF(rect()), faSolid(0xF5B0), 18, m_ink);  // departing plane
    }

private:
    QColor m_ink;
};

}  // namespace

// Joins translated pieces around the rounded distance, so the digits follow the numeral setting at
// the time of the call.
QString TravelAdhkarPromptView::distanceLine(const QString& homeName, double distanceKm) {
    return HomeText::tr("أنت على بعد ") + travelDistanceLabel(distanceKm) + HomeText::tr(" كم من ") + homeName;
}

// Builds the whole card once from its arguments. The texts are copied into the labels, so homeName
// need not outlive the call.
TravelAdhkarPromptView::TravelAdhkarPromptView(const QString& homeName, double distanceKm, std::function<void()> onOpen,
                                               std::function<void()> onSetHome, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = AppTheme::of(this);
    const QColor ink = AppColors::accentInk(this);
    const QString title = HomeText::tr("أذكار السفر");
    const QString line = distanceLine(homeName, distanceKm);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new IconDisc(ink));
    row->addSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new StyledLabel(title, homeDateStyle(this, 17, 800, theme.onSurface), Qt::AlignLeft));
    auto* distance = new StyledLabel(line, homeDateStyle(this, 13, 400, theme.mutedText), Qt::AlignLeft, true);
    // This name and the one on the button below let the two widgets be found from outside.
    distance->setObjectName(QStringLiteral("travelDistance"));
    texts->addWidget(distance);
    row->addLayout(texts, 1);
    // A chevron towards the reading end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    row->addWidget(new FaIcon(faSolid(rtl ? 0xF053 : 0xF054), 14, theme.mutedText));
    column->addLayout(row);
    column->addSpacing(8);
    auto* setHome = new QPushButton(HomeText::tr("هنا مدينتي الآن"));
    setHome->setObjectName(QStringLiteral("travelSetHome"));
    setHome->setFlat(true);
    setHome->setCursor(Qt::PointingHandCursor);
    // Keeps the target large enough for a finger, although the text is small.
    setHome->setMinimumSize(48, 48);
    QFont font = homeDateStyle(this, 13, 800, ink).font();
    setHome->setFont(font);
    setHome->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:0 8px;}"
                                          "QPushButton:focus{text-decoration:underline;}")
                               .arg(ink.name()));
    // The lambda keeps its own copy of the callback, and the connection ends with the button.
    QObject::connect(setHome, &QPushButton::clicked, setHome, [onSetHome] {
        if (onSetHome) onSetHome();
    });
    column->addWidget(setHome, 0, Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The button lies inside the card's content but has its own action, apart from the card's
    // onOpen.
    m_card = new HomeCard(content, false, 18, std::move(onOpen));
    // Gives the card one name made of title and distance, rather than leaving them to the separate
    // labels.
    m_card->setAccessibleName(title + QStringLiteral(". ") + line);
    m_card->setAccessibleDescription(HomeText::tr("افتح أذكار السفر"));
    layout->addWidget(m_card);
}

TravelAdhkarPrompt::TravelAdhkarPrompt(PrayerTimesController& controller, PushNamed pushNamed, EntryCount entryCount,
                                       QWidget* parent)
    : QWidget(parent), m_controller(controller), m_pushNamed(std::move(pushNamed)) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 12);
    // Runs before the subscriptions, so that setting the stored home does not call rebuild() on a
    // half-built prompt.
    TravelAdhkarHome::load();
    // Takes any argument type because the observables hold different ones; rebuild() reads the
    // current values itself.
    auto again = [this](const auto&) { rebuild(); };
    m_subscriptions.push_back(controller.selectedCity.subscribe(again));
    m_subscriptions.push_back(TravelAdhkarHome::home().subscribe(again));
    if (auto* settings = Registry::instance().tryFind<ReminderSettings>())
        m_subscriptions.push_back(settings->travelAdhkarPromptEnabled.subscribe(again));
    // The distance is turned into text when a view is built, so a change of digits needs a new
    // view.
    if (auto* appearance = Registry::instance().tryFind<AppearanceSettings>())
        m_subscriptions.push_back(appearance->useEasternNumerals.subscribe(again));
    // The default count asks the repository, and a missing repository counts as no entries. The
    // lambda captures nothing, so the running coroutine does not depend on the lambda object
    // staying alive.
    if (!entryCount)
        entryCount = []() -> QCoro::Task<int> {
            auto* repository = Registry::instance().tryFind<AdhkarV2Repository>();
            if (!repository) co_return 0;
            const auto entries = co_await repository->getEntriesForCategory(QString::fromLatin1(kCategoryId));
            co_return static_cast<int>(entries.size());
        };
    startDetached(countEntries(std::move(entryCount)));
    rebuild();
}

// Takes the function by value so that it lives in the coroutine's frame for as long as the count
// is awaited.
QCoro::Task<void> TravelAdhkarPrompt::countEntries(EntryCount entryCount) {
    // The prompt may be destroyed during the wait. The pointer then turns null, and the check
    // after the wait returns before any member is touched.
    QPointer<TravelAdhkarPrompt> self(this);
    int count = 0;
    try {
        count = co_await entryCount();
    } catch (const std::exception&) {
        // An unreadable database leaves the card out, as an empty one does.
    }
    if (!self) co_return;
    m_hasEntries = count > 0;
    rebuild();
}

// Runs on every change and decides afresh from current values. It may also schedule the learning
// of a first home; setting that home notifies the subscription, which leads back here with a home
// in place.
void TravelAdhkarPrompt::rebuild() {
    const auto& city = m_controller.selectedCity.value();
    const auto& home = TravelAdhkarHome::home().value();
    // The pending flag keeps several passes in a row from queuing more than one timer.
    if (!home && city && city->hasCoordinates() && !m_learnPending) {
        // Learned after this pass, so listeners are not told inside one.
        m_learnPending = true;
        // With this as context the timer is dropped if the prompt goes first. The city is read
        // again when it fires, as it may have changed by then.
        QTimer::singleShot(0, this, [this] {
            m_learnPending = false;
            TravelAdhkarHome::learnFrom(m_controller.selectedCity.value());
        });
    }
    auto* settings = Registry::instance().tryFind<ReminderSettings>();
    // Without registered settings the prompt counts as enabled.
    const bool enabled = !settings || settings->travelAdhkarPromptEnabled.value();
    // The old view may be the one whose button led here: let it finish first.
    if (m_view) {
        // Hidden at once, because the deletion waits for the event loop and two cards could show
        // until then.
        m_view->hide();
        m_view->deleteLater();
    }
    // Cleared here so that no pointer to the discarded view remains when no new one follows.
    m_view = nullptr;
    // A true result implies a home and a city with coordinates, since travelPromptDue() is false
    // without a distance; the use of home below relies on that. The clock is read only here, so
    // passing 22:00 does not by itself remove the card.
    const bool due = m_hasEntries && travelPromptDue(city, enabled, home, Clock::get().now());
    if (due) {
        // The distance is known whenever due is true, so the fallback of 0 only satisfies the
        // optional.
        const double km = travelDistanceKm(home, city).value_or(0);
        m_view = new TravelAdhkarPromptView(
            home->name, km,
            [this] {
                if (m_pushNamed)
                    m_pushNamed(QStringLiteral("/adhkar/v2/category"),
                                {{QStringLiteral("categoryId"), QString::fromLatin1(kCategoryId)},
                                 {QStringLiteral("title"), QStringLiteral("أذكار السفر")}});
            },
            [this] { TravelAdhkarHome::setHome(m_controller.selectedCity.value()); });
        // Setting home from the view's button makes the distance 0, so the rebuild that follows
        // finds nothing due and adds no view.
        m_layout->addWidget(m_view);
    }
    // Called on each pass, so the feed also learns when the card goes away.
    setShownInFeed(this, due);
}
