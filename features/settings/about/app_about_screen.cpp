/*
 * Builds the about page as a stack of cards inside a SupportPage and fills in the version line
 * once that has been read. The AppAboutScreen constructor loads the source list, gets each card
 * from a builder function, hands them to the page and last of all starts the coroutine
 * readVersion. The builders return widgets without a parent, which the layouts they are added to
 * take over. Colours are passed as functions of a widget instead of fixed values, so a colour can
 * depend on where it is asked for. AboutImage loads its picture when constructed and composes it
 * afresh at each paint.
 */
#include "features/settings/about/app_about_screen.h"

#include "core/startup/app_version_info.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "core/startup/detached_task.h"
#include "features/settings/about/support_page.h"
#include "features/support/app_support.h"
#include "ui/widgets/external_link.h"
#include "ui/widgets/settings/settings_text.h"
#include "platform/assets/asset_bundle.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr FaGlyph kComments = faRegular(0xF086);
constexpr FaGlyph kChevronLeft = faSolid(0xF053);
constexpr FaGlyph kLink = faSolid(0xF35D);

// Starts from the light theme's body style whichever theme is active. That works because the
// colour does not come from here: it reaches the label separately, as a ColorFn.
AppTextStyle textStyle(qreal size, int weight, qreal height = 1.45) {
    return lightTheme().text.bodyMedium.withSize(size).withWeight(weight).withHeight(height);
}

// The label is created without a parent, so the caller must put it in a layout that ends up on a
// widget; otherwise nothing deletes it.
SettingsText* text(const QString& value, AppTextStyle s, SettingsText::ColorFn color,
                   Qt::Alignment alignment = Qt::AlignLeading) {
    return new SettingsText(value, std::move(s), std::move(color), std::nullopt, alignment);
}

// Turns a failed lookup into an empty path, so callers test for emptiness and no exception leaves
// a constructor or a paint event from here.
QString assetFile(const QString& asset) {
    try {
        return AssetBundle::root().filePath(asset);
    } catch (const std::exception&) {
        return {};
    }
}

// The small gold circle before each source.
class GoldDot : public QWidget {
public:
    GoldDot() {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(supportGold(this));
        // The 6 pixel circle starts at 1, which leaves one free pixel on each side of the 8 pixel
        // widget for the smoothed edge.
        p.drawEllipse(QRectF(1, 1, 6, 6));
    }
};

// Marks the contact card as leading somewhere: on a right-to-left page the left chevron points
// forward. It is faded to match the rest of the card when `enabled` is false.
class ChevronMark : public QWidget {
public:
    explicit ChevronMark(bool enabled) : m_enabled(enabled) {
        setFixedSize(16, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor c = supportMutedColor(this);
        if (!m_enabled) c = fadedBy(c, 0.4);
        FaIcon::paint(p, rect(), kChevronLeft, 13, c);
    }

private:
    bool m_enabled;
};

// The outward arrow after a source's "المصدر", in the accent gold.
class LinkGlyph : public QWidget {
public:
    LinkGlyph() {
        setFixedSize(14, 14);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        FaIcon::paint(p, rect(), kLink, 11, supportGold(this));
    }
};

// A source's address: the gold "المصدر" with an outward arrow, opened with
// the desktop's opener on a click or Space/Enter.
class SourceLink : public QWidget {
public:
    explicit SourceLink(QString link) : m_link(std::move(link)) {
        setObjectName(QStringLiteral("aboutSourceLink"));
        // The visible word is the same for each source, so the tooltip and the accessible name
        // carry the address that tells the links apart.
        setToolTip(m_link);
        setAccessibleName(m_link);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(6);
        auto* label = new SettingsText(QCoreApplication::translate("AppAboutScreen", "المصدر"), textStyle(13, 600, 1.3),
                                       supportGold);
        // Label and arrow both let mouse events through, so the release arrives at this widget,
        // which holds the address and decides whether to open it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        row->addWidget(new LinkGlyph, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fadedBy(supportGold(this), 0.8), 1.5));
        // Drawn one pixel inside the edge: half of the 1.5 pixel pen is 0.75, so the focus ring is
        // not cut off by the widget's bounds.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    // A link no program opens says so instead of doing nothing.
    void openLink() {
        // Parsed with the same StrictMode that isOpenable uses, so the address that was checked is
        // the one that is opened.
        if (ContentSources::isOpenable(m_link)) ExternalLink::open(this, QUrl(m_link, QUrl::StrictMode));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The widget that took the press also gets the release, even when the pointer has left it;
        // the bounds test lets the user cancel by dragging away.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openLink();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (isActivationKey(e)) {
            openLink();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    QString m_link;
};

// Returned as a plain QWidget, but the AppAboutScreen constructor casts it back to SupportCard to
// append the version and the description. The outermost widget must therefore stay a SupportCard.
QWidget* headerCard() {
    auto* card = new SupportCard;
    card->setObjectName(QStringLiteral("aboutHeaderCard"));
    auto* layout = card->contentLayout();
    layout->setContentsMargins(20, 24, 20, 24);
    layout->setSpacing(6);
    auto* icon = new AboutImage(QStringLiteral("assets/images/splash_app_icon.png"), QSize(56, 56), false, 14);
    icon->setObjectName(QStringLiteral("aboutAppIcon"));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    auto* name = text(QStringLiteral("Sabelune"), textStyle(22, 800, 1.25), supportTitleColor, Qt::AlignHCenter);
    name->setObjectName(QStringLiteral("aboutName"));
    layout->addWidget(name);
    layout->addWidget(
        text(QCoreApplication::translate("AppAboutScreen", "رفيق المسلم اليومي للقرآن والأذكار ومواقيت الصلاة"),
             textStyle(14, 500), supportMutedColor, Qt::AlignHCenter));
    return card;
}

// Returns the whole section with its heading, and hands the card itself back through `out`, which
// must not be null. The constructor keeps that pointer as m_contact.
QWidget* contactSection(const std::function<void()>& openSupport, SupportCard** out) {
    // Faded without a support server; a tap then says why no message can go.
    const bool enabled = openSupport && AppSupport::available();
    // The card receives `openSupport` itself, whatever `enabled` says: a missing server changes
    // the look and the text, not the callback.
    auto* card = new SupportCard(SupportCard::Fill::plain, openSupport);
    card->setObjectName(QStringLiteral("aboutContact"));
    card->setAccessibleName(QCoreApplication::translate("AppAboutScreen", "تواصل معنا"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new SupportIconTile(kComments, enabled), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // Wraps a colour function instead of a finished colour, so the fading is applied each time the
    // colour is asked for. Both `enabled` and `fn` are captured by value because the labels
    // outlive this function.
    const auto dim = [enabled](SettingsText::ColorFn fn) -> SettingsText::ColorFn {
        return [enabled, fn](const QWidget* c) { return enabled ? fn(c) : fadedBy(fn(c), 0.45); };
    };
    column->addWidget(text(QCoreApplication::translate("AppAboutScreen", "تواصل معنا"), textStyle(16, 600, 1.3),
                           dim(supportTitleColor)));
    // The card is offered only with a way to reach the chat; otherwise it
    // says why no message can go.
    auto* line =
        text(enabled ? QCoreApplication::translate("AppAboutScreen", "رسالة أو استفسار، ويأتيك الرد في التطبيق")
                     : AppSupport::notConfiguredText(),
             textStyle(13, 400), dim(supportMutedColor));
    line->setObjectName(QStringLiteral("aboutContactLine"));
    column->addWidget(line);
    row->addLayout(column, 1);
    row->addWidget(new ChevronMark(enabled), 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    // Must come after addLayout above: only then are the labels and the tile children of the card,
    // so that findChildren sees them. Without this step a press could land on a label instead of
    // the card, which does the ripple and the tap.
    for (QWidget* w : card->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    *out = card;
    return supportSection(QCoreApplication::translate("AppAboutScreen", "تواصل"), card);
}

// Builds one row per source, in list order. Name and licence are shown without a test because
// ContentSources::parse drops entries that lack either; the description and the link may be
// missing and are tested.
QWidget* sourcesSection(const QList<ContentSource>& sources) {
    auto* card = new SupportCard;
    card->setObjectName(QStringLiteral("aboutSources"));
    card->contentLayout()->setSpacing(14);
    for (const ContentSource& source : sources) {
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("aboutSource"));
        entry->setAccessibleName(source.name);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto* dotColumn = new QVBoxLayout;
        // The 7 pixel margin puts the centre of the 8 pixel dot at 11, close to the middle of the
        // name's first line (14 at line height 1.4 is about 20). The stretch below keeps it there
        // when the text takes several lines.
        dotColumn->setContentsMargins(0, 7, 0, 0);
        dotColumn->addWidget(new GoldDot);
        dotColumn->addStretch(1);
        row->addLayout(dotColumn);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(text(source.name, textStyle(14, 700, 1.4), supportTitleColor));
        if (!source.what.isEmpty()) column->addWidget(text(source.what, textStyle(13, 400), supportMutedColor));
        column->addWidget(text(QCoreApplication::translate("AppAboutScreen", "الترخيص: %1").arg(source.licence),
                               textStyle(13, 500), supportMutedColor));
        // The same test that SourceLink::openLink applies, so a link that would refuse to open is
        // not shown. An http address, for example, leaves the entry without a link.
        if (ContentSources::isOpenable(source.link))
            column->addWidget(new SourceLink(source.link), 0, Qt::AlignLeading);
        row->addLayout(column, 1);
        card->contentLayout()->addWidget(entry);
    }
    return supportSection(QCoreApplication::translate("AppAboutScreen", "المصادر"), card);
}

QWidget* rightsSection() {
    auto* card = new SupportCard;
    card->setObjectName(QStringLiteral("aboutRights"));
    // Each entry of mushafRights becomes its own row, so another text needs only another entry
    // there.
    for (const MushafRights& rights : mushafRights()) {
        auto* entry = new QWidget;
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(text(rights.title, textStyle(14, 700, 1.4), supportTitleColor));
        column->addWidget(text(rights.text, textStyle(13, 400), supportMutedColor));
        row->addLayout(column, 1);
        card->contentLayout()->addWidget(entry);
    }
    return supportSection(QCoreApplication::translate("AppAboutScreen", "حقوق المصاحف"), card);
}

QWidget* privacySection() {
    auto* card = new SupportCard;
    card->setObjectName(QStringLiteral("aboutPrivacy"));
    card->contentLayout()->addWidget(text(
        QCoreApplication::translate(
            "AppAboutScreen", "لا نجمع بياناتك ولا نرسلها لأي جهة. الموقع يُستخدم فقط لأوقات الصلاة عند تفعيلك له."),
        textStyle(14, 400), supportMutedColor));
    return supportSection(QCoreApplication::translate("AppAboutScreen", "الخصوصية"), card);
}

}  // namespace

// Decides once whether the picture is usable; paintEvent relies on m_loaded alone. The path is
// looked up through m_asset because `asset` has already been moved from.
AboutImage::AboutImage(QString asset, QSize box, bool tint, qreal radius, QWidget* parent)
    : QWidget(parent), m_asset(std::move(asset)), m_tint(tint), m_radius(radius) {
    setFixedSize(box);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString file = assetFile(m_asset);
    if (file.isEmpty()) {
        qDebug().noquote() << "About picture not read:" << m_asset;
        return;
    }
    // The ending is compared case-sensitively, so ".SVG" would take the raster branch. A vector
    // file is only checked for validity here, while a raster image is kept in m_raster. picture()
    // repeats the same test and the two must agree.
    if (m_asset.endsWith(QLatin1String(".svg"))) {
        m_loaded = QSvgRenderer(file).isValid();
    } else {
        m_loaded = m_raster.load(file);
    }
    if (!m_loaded) qDebug().noquote() << "About picture not read:" << m_asset;
}

// Composes the picture on a transparent image of `pixels` device pixels, scaled to fit and
// centred. The caller sets the device pixel ratio afterwards.
QImage AboutImage::picture(const QSize& pixels) const {
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_asset.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(assetFile(m_asset));
        QSizeF size = renderer.defaultSize();
        // Keeps the proportions: a 24 by 12 drawing in 84 by 84 pixels becomes 84 by 42 and is
        // drawn 21 pixels from the top.
        size.scale(pixels, Qt::KeepAspectRatio);
        renderer.render(
            &p, QRectF(QPointF((pixels.width() - size.width()) / 2, (pixels.height() - size.height()) / 2), size));
    } else {
        const QImage scaled = m_raster.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPointF((pixels.width() - scaled.width()) / 2.0, (pixels.height() - scaled.height()) / 2.0),
                    scaled);
    }
    if (m_tint) {
        // SourceIn keeps the transparency of what was drawn and replaces its colour, so the fill
        // recolours the shape and leaves the background clear. It has to follow the drawing.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), supportMutedColor(this));
    }
    return out;
}

void AboutImage::paintEvent(QPaintEvent*) {
    if (!m_loaded) return;
    const qreal ratio = devicePixelRatioF();
    // Rendered at device resolution to stay sharp: a box of 56 at ratio 1.5 gives 84 pixels, and
    // setting the ratio on the image makes it cover 56 logical pixels again.
    QImage image = picture((QSizeF(size()) * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    }
    p.drawImage(QPointF(0, 0), image);
}

// Translates at each call instead of holding static strings, so the result follows the translators
// installed at that moment.
QList<MushafRights> mushafRights() {
    // What ships, and from whom: the text and its face are the complex's
    // data for developers; the pages are set by the program from them.
    return {{QCoreApplication::translate("AppAboutScreen", "نص المصحف برواية قالون عن نافع"),
             QCoreApplication::translate(
                 "AppAboutScreen",
                 "النص وخطه من بيانات مجمع الملك فهد لطباعة المصحف الشريف للمطوّرين، ويُشحن الخط كما هو دون "
                 "تعديل وفق شروط المجمع. وصفحات المصحف يصفّها البرنامج بنفسه من هذا النص على ترتيب أسطر طبعة "
                 "المدينة برواية قالون، فليست صورًا لطبعة مطبوعة.")}};
}

// m_sources is loaded in the initialiser list because sourcesSection needs it while the page is
// being built.
AppAboutScreen::AppAboutScreen(std::function<void()> openSupport, VersionLoader loadVersion, QWidget* parent)
    : QWidget(parent), m_sources(ContentSources::load()) {
    setObjectName(QStringLiteral("appAboutScreen"));
    QWidget* header = headerCard();
    auto* layout = static_cast<SupportCard*>(header)->contentLayout();
    m_version = text(QCoreApplication::translate("AppAboutScreen", "الإصدار …"), textStyle(13, 500), supportMutedColor,
                     Qt::AlignHCenter);
    m_version->setObjectName(QStringLiteral("aboutVersion"));
    layout->addWidget(m_version);
    layout->addSpacing(4);
    layout->addWidget(
        text(QCoreApplication::translate("AppAboutScreen",
                                         "تطبيق شامل لمواقيت الصلاة والأذكار والقرآن والعبادات، بلا حسابات ولا تتبّع. "
                                         "معظم المحتوى يعمل دون اتصال بالإنترنت."),
             textStyle(14, 400), supportMutedColor, Qt::AlignHCenter));

    // The order of this list is the order on the page. SupportPage puts the widgets in its column,
    // which makes them its descendants and so has them deleted with the screen.
    QList<QWidget*> children{header, contactSection(openSupport, &m_contact), sourcesSection(m_sources),
                             rightsSection(), privacySection()};
    auto* page = new SupportPage(QCoreApplication::translate("AppAboutScreen", "حول التطبيق"), children, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    setLayoutDirection(Qt::RightToLeft);
    // Started last because a QCoro task runs at once up to its first suspension. If the loader
    // answers immediately, setText is called before this line returns, so m_version must already
    // exist.
    startDetached(readVersion(std::move(loadVersion)));
}

// Takes the loader by value so that it lives in the coroutine's frame while the call is awaited; a
// reference could dangle once the constructor has returned.
QCoro::Task<void> AppAboutScreen::readVersion(VersionLoader loadVersion) {
    QPointer<AppAboutScreen> self(this);
    const AppVersionInfo info = co_await loadVersion();
    // The screen may have been closed during the wait. Members, m_version included, may be touched
    // only after this test.
    if (!self) co_return;
    m_version->setText(info.displayArabic());
}
