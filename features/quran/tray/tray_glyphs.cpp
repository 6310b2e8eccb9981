/*
 * Holds the tray's glyphs as SVG fragments and draws them in a chosen colour. trayGlyphSvg() wraps
 * a fragment in a full document with the ink and opacity filled in. From there two paths lead to
 * the screen: the static paint() takes its renderer from a shared cache, for callers that draw
 * with their own painter, while a TrayGlyphIcon widget keeps a renderer of its own and rebuilds it
 * when the picture key changes.
 */
#include "features/quran/tray/tray_glyphs.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

namespace {

// The bodies are drawn for a 24 by 24 box and hold only the shapes; stroke, caps and colour come
// from the surrounding document. An entry's position must match its TrayGlyph value, so a new
// glyph goes into the enumeration and the table at the same place. The array size rejects surplus
// entries, but a missing one leaves null pointers at the end.
struct GlyphDef {
    // Part of the cache key, so it must be unique: two glyphs with one name would share a picture.
    const char* name;
    const char* body;
};

// Indexed by the enumeration.
constexpr std::array<GlyphDef, kTrayGlyphCount> kGlyphs{{
    {"bookmark", R"(<path d="m19 21-7-4-7 4V5a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v16z"/>)"},
    {"bookmarkSaved", R"(<path d="m19 21-7-4-7 4V5a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2Z"/><path d="m9 10 2 2 4-4"/>)"},
    {"bookOpen",
     R"(<path d="M12 6.5C10 5 7 4.5 3 5v13c4-.5 7 0 9 1.5"/><path d="M12 6.5C14 5 17 4.5 21 5v13c-4-.5-7 0-9 1.5"/><path d="M12 6.5v13"/>)"},
    {"copy",
     R"(<rect x="8" y="8" width="13" height="13" rx="2.5"/><path d="M16 8V5.5A2.5 2.5 0 0 0 13.5 3h-8A2.5 2.5 0 0 0 3 5.5v8A2.5 2.5 0 0 0 5.5 16H8"/>)"},
    {"share",
     R"(<path d="M12 3v12"/><path d="m7.5 7.5 4.5-4.5 4.5 4.5"/><path d="M5 12v7a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2v-7"/>)"},
    {"play", R"(<polygon points="6 3 20 12 6 21 6 3" fill="currentColor"/>)"},
    {"repeat",
     R"(<path d="M4 11V9a3 3 0 0 1 3-3h13"/><path d="m17 3 3 3-3 3"/><path d="M20 13v2a3 3 0 0 1-3 3H4"/><path d="m7 21-3-3 3-3"/>)"},
    {"listStart",
     R"(<path d="M3 5h11"/><path d="M3 10h11"/><path d="M3 15h7"/><path d="M20 5v9a4 4 0 0 1-4 4h-4"/><path d="m15 15-3 3 3 3"/>)"},
    {"bookText",
     R"(<path d="M5 19.5V5a2 2 0 0 1 2-2h12v16H7a2 2 0 0 0-2 2 2 2 0 0 0 2 2h12"/><path d="M9 8h6"/><path d="M9 12h4"/>)"},
    {"headphones",
     R"(<path d="M4 17v-5a8 8 0 0 1 16 0v5"/><rect x="3" y="14" width="4" height="7" rx="1.5"/><rect x="17" y="14" width="4" height="7" rx="1.5"/>)"},
    {"languages",
     R"(<path d="M3 6h9"/><path d="M7.5 4v2"/><path d="M10.5 6c-.8 4-3.5 7-7 8.5"/><path d="M5.5 9c1 2.5 3 4.5 5.5 5.5"/><path d="m12 21 4.5-10 4.5 10"/><path d="M13.5 17.5h6"/>)"},
    {"scroll",
     R"(<path d="M8 3h11a2 2 0 0 1 2 2v2h-4"/><path d="M17 5v12a4 4 0 0 1-4 4H6a3 3 0 0 1-3-3v-1h10v1a3 3 0 0 0 3 3"/><path d="M8 3a2 2 0 0 0-2 2v12"/><path d="M10 8h4"/><path d="M10 12h4"/>)"},
    {"arrowRightLeft", R"(<path d="M4 7h16"/><path d="m16 3 4 4-4 4"/><path d="M20 17H4"/><path d="m8 13-4 4 4 4"/>)"},
    {"listTree",
     R"(<path d="M4 4h6"/><path d="M7 4v14a2 2 0 0 0 2 2h3"/><path d="M7 11h5"/><path d="M15 11h5"/><path d="M15 20h5"/><path d="M13 4h7"/>)"},
    {"info", R"(<circle cx="12" cy="12" r="9"/><path d="M12 16v-5"/><path d="M12 8h.01"/>)"},
    {"textSearch",
     R"(<path d="M3 5h18"/><path d="M3 10h8"/><path d="M3 15h6"/><circle cx="16" cy="15" r="3.5"/><path d="m18.5 17.5 2.5 2.5"/>)"},
    {"layers", R"(<path d="m12 3 9 4.5-9 4.5-9-4.5z"/><path d="m3 12 9 4.5 9-4.5"/><path d="m3 16.5 9 4.5 9-4.5"/>)"},
    {"feather",
     R"(<path d="M20 4C12 4 6 9 6 18"/><path d="M20 4c0 8-5 13-12 13"/><path d="M4 20 14 10"/><path d="M10 13h5"/>)"},
    {"tag", R"(<path d="M3 12V4a1 1 0 0 1 1-1h8l9 9-9 9z"/><circle cx="8" cy="8" r="1.5"/>)"},
    {"library", R"(<path d="M5 4v16"/><path d="M9 4v16"/><path d="m13 5 4 15"/><path d="M3 20h18"/>)"},
    {"lightbulb",
     R"(<path d="M9 18h6"/><path d="M10 21h4"/><path d="M9 15c0-2-3-3.5-3-7a6 6 0 0 1 12 0c0 3.5-3 5-3 7z"/>)"},
    {"scale",
     R"(<path d="M12 3v18"/><path d="M7 21h10"/><path d="M4 7h16"/><path d="m6 7-3 7a3 3 0 0 0 6 0z"/><path d="m18 7-3 7a3 3 0 0 0 6 0z"/>)"},
    {"messageQuestion",
     R"(<path d="M21 12a8 8 0 0 1-11.5 7.2L4 21l1.8-5.5A8 8 0 1 1 21 12z"/><path d="M10 9.5a2.2 2.2 0 1 1 3 2c-.7.3-1 .8-1 1.5"/><path d="M12 16h.01"/>)"},
    {"sprout",
     R"(<path d="M12 21v-9"/><path d="M12 12c0-4-3-6-8-6 0 4 3 6 8 6z"/><path d="M12 10c0-3 2.5-5 7-5 0 3.5-2.5 5-7 5z"/>)"},
    {"quote", R"(<path d="M4 11h5v7H4v-7c0-3.5 1.5-5.5 4-6"/><path d="M14 11h5v7h-5v-7c0-3.5 1.5-5.5 4-6"/>)"},
    {"graduationCap", R"(<path d="m2 9 10-5 10 5-10 5z"/><path d="M6 11v5c2 2 10 2 12 0v-5"/><path d="M22 9v6"/>)"},
    {"sliders",
     R"(<path d="M4 6h10"/><path d="M18 6h2"/><circle cx="16" cy="6" r="2"/><path d="M4 12h2"/><path d="M10 12h10"/><circle cx="8" cy="12" r="2"/><path d="M4 18h8"/><path d="M16 18h4"/><circle cx="14" cy="18" r="2"/>)"},
    {"landmark",
     R"(<path d="M3 21h18"/><path d="M5 18h14"/><path d="m3 9 9-6 9 6z"/><path d="M6 10v7"/><path d="M10 10v7"/><path d="M14 10v7"/><path d="M18 10v7"/>)"},
    {"textSelect",
     R"(<path d="M4 4h2"/><path d="M10 4h4"/><path d="M18 4h2v2"/><path d="M20 10v4"/><path d="M20 18v2h-2"/><path d="M14 20h-4"/><path d="M6 20H4v-2"/><path d="M4 14v-4"/><path d="M4 6V4"/><path d="M8 9h8"/><path d="M8 15h5"/>)"},
    {"layoutGrid",
     R"(<rect x="3" y="3" width="7" height="7" rx="1.5"/><rect x="14" y="3" width="7" height="7" rx="1.5"/><rect x="3" y="14" width="7" height="7" rx="1.5"/><rect x="14" y="14" width="7" height="7" rx="1.5"/>)"},
    {"notebookPen",
     R"(<path d="M14 3H6a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-7"/><path d="M2 8h4"/><path d="M2 12h4"/><path d="M2 16h4"/><path d="m11 15 1-3.5 7.5-7.5a1.4 1.4 0 0 1 2 2L14 13.5z"/>)"},
    {"check", R"(<path d="M20 6 9 17l-5-5"/>)"},
    {"chevronDown", R"(<path d="m6 9 6 6 6-6"/>)"},
    {"maximize", R"(<path d="M14 4h6v6"/><path d="m20 4-6.5 6.5"/><path d="M10 20H4v-6"/><path d="m4 20 6.5-6.5"/>)"},
    {"minus", R"(<path d="M5 12h14"/>)"},
    {"plus", R"(<path d="M5 12h14"/><path d="M12 5v14"/>)"},
}};

// Gives #rrggbb without the alpha, which trayGlyphSvg() passes on as an opacity. Each channel is
// padded to two digits: (10, 200, 0) gives #0ac800, where unpadded digits would run together into
// another colour.
QString inkOf(const QColor& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'));
}

// Parsed documents, one per glyph and colour: cells redraw often.
QSvgRenderer& rendererFor(TrayGlyph glyph, const QColor& color) {
    // One cache for the whole process and without a lock, so the calls must all come from one
    // thread.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const QString key = trayGlyphPictureKey(glyph, color);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Emptied as a whole once it holds more than 256 entries, so it never grows past 257. This
        // also destroys renderers returned earlier: a reference is good only until the next call.
        if (cache.size() > 256) cache.clear();
        it = cache.insert(key, std::make_shared<QSvgRenderer>(trayGlyphSvg(glyph, color).toUtf8()));
    }
    return **it;
}

}  // namespace

// The glyph is used as an index without a check, here and in trayGlyphBody(), so it must be a real
// value of the enumeration.
QString trayGlyphName(TrayGlyph glyph) { return QString::fromLatin1(kGlyphs[static_cast<size_t>(glyph)].name); }

QString trayGlyphBody(TrayGlyph glyph) { return QString::fromLatin1(kGlyphs[static_cast<size_t>(glyph)].body); }

QString trayGlyphSvg(TrayGlyph glyph, const QColor& color) {
    const QString ink = inkOf(color);
    // An alpha of 128 out of 255 becomes 0.502. QString::number() writes a point whatever the
    // locale, as SVG needs.
    const QString opacity = QString::number(color.alphaF(), 'f', 3);
    QString body = trayGlyphBody(glyph);
    // Filled shapes such as the play triangle name currentColor and get the same ink as the
    // strokes; fill-opacity below then fades them equally.
    body.replace(QStringLiteral("currentColor"), ink);
    // The three values go in with one arg() call, which replaces them in a single pass, so nothing
    // inside the body can be taken for a placeholder.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
                          "stroke=\"%1\" stroke-opacity=\"%2\" stroke-width=\"2\" stroke-linecap=\"round\" "
                          "stroke-linejoin=\"round\" color=\"%1\" fill-opacity=\"%2\">%3</svg>")
        .arg(ink, opacity, body);
}

// The number holds the alpha too, so one ink at two opacities gives two keys. Play in opaque black
// is play-4278190080.
QString trayGlyphPictureKey(TrayGlyph glyph, const QColor& color) {
    return trayGlyphName(glyph) + QLatin1Char('-') + QString::number(color.rgba());
}

TrayGlyphIcon::TrayGlyphIcon(TrayGlyph glyph, QColor color, qreal size, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_color(color) {
    // Clicks pass through to the widget beneath, so an icon on a button does not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The widget is square and whole pixels wide: a size of 19.5 gives 20.
    const int side = qRound(size);
    setFixedSize(side, side);
    reload();
}

// Defined here because destroying the renderer held by m_svg needs the full QSvgRenderer type,
// which this file includes.
TrayGlyphIcon::~TrayGlyphIcon() = default;

void TrayGlyphIcon::setGlyph(TrayGlyph glyph) {
    if (glyph == m_glyph) return;
    m_glyph = glyph;
    reload();
}

// Two QColor values can differ while their 8-bit channels agree, for example when one is held as
// HSV. They pass this check, and reload() then finds the key unchanged and keeps the renderer.
void TrayGlyphIcon::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    reload();
}

// The first call comes from the constructor, where m_key is still empty and no key matches it, so
// a renderer is built there.
void TrayGlyphIcon::reload() {
    const QString key = trayGlyphPictureKey(m_glyph, m_color);
    if (key == m_key) return;
    m_key = key;
    m_svg = std::make_unique<QSvgRenderer>(trayGlyphSvg(m_glyph, m_color).toUtf8());
    update();
}

void TrayGlyphIcon::paint(QPainter& painter, const QRectF& rect, TrayGlyph glyph, const QColor& color) {
    // Saved and restored so that the render hint does not stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    rendererFor(glyph, color).render(&painter, rect);
    painter.restore();
}

void TrayGlyphIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are drawn as vectors at the widget's size on each paint, so they stay sharp at
    // any pixel ratio.
    if (m_svg) m_svg->render(&p, QRectF(rect()));
}
