#pragma once

#include "features/quran_base/services/ink/mushaf_ink_map.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Preferences;

// The three card shapes, always 1080 logical pixels wide; the rendered
// image has twice these pixel counts.
enum class MushafCardShape { square, portrait, story };

QSize mushafCardSize(MushafCardShape shape);
QString mushafCardShapeLabel(MushafCardShape shape);

// One piece of typeset text; a size factor of 1 means the card's text size.
struct MushafCardRun {
    QString text;
    std::optional<QString> fontFamily;
    double sizeFactor = 1.0;
};

// The printed surah heading cut from its page: the paths (in page units) of
// every non-paper layer that reach into the heading's box.
struct MushafCardHeaderPath {
    std::optional<QColor> literal;
    QPainterPath path;
    MushafLayerRole role = MushafLayerRole::text;
};

struct MushafCardHeader {
    QRectF box;       // fractions of the page
    QSizeF pageSize;  // page units
    std::vector<MushafCardHeaderPath> paths;

    double aspect() const;
    static MushafCardHeader fromArtwork(const MushafSvgDocument& artwork, const QRectF& box);
};

// What a card shows: ayahs cut from a page's ink, or text set in a typeface.
struct MushafCardSubject {
    MushafInkMapRef map;
    std::vector<int> ayahs;  // positions in the map's keys
    QString caption;
    std::vector<QRectF> markerBoxes;  // roundels, fractions of the page
    std::shared_ptr<const MushafSvgDocument> artwork;
    QImage icon;
    std::optional<MushafCardHeader> header;
    std::optional<QString> text;
    std::optional<QString> fontFamily;
    std::optional<std::vector<MushafCardRun>> runs;

    int ayahIndex() const { return ayahs.empty() ? -1 : ayahs.front(); }
    // Typeset rather than cut from the page: everything but an ink map with
    // ayahs and no text of its own.
    bool isSet() const;
};

// A background of the catalogue. The backgrounds are the program's own
// drawings (gradients and simple figures), so the attribution fields name
// no outside author.
struct ShareBackground {
    QString id;
    QString theme;  // Arabic group label
    QString licence;
    double luminance = 0;  // mean luminance of the drawing, 0..1
    std::optional<QString> author;
    QString source;
};

const std::vector<ShareBackground>& shareBackgrounds();
const ShareBackground* shareBackgroundById(const std::optional<QString>& id);
QStringList shareBackgroundThemes();
QString customBackgroundId(const QString& path);
std::optional<QString> customBackgroundPath(const std::optional<QString>& id);
bool isCustomBackground(const std::optional<QString>& id);

inline constexpr const char* kDefaultShareBackground = "libya-isha_1";

// A change to card options: an outer none keeps the old value; for the
// background and its luminance an inner none clears it.
struct MushafCardOptionsChange {
    std::optional<std::optional<QString>> backgroundId;
    std::optional<std::optional<double>> backgroundLuminance{};
    std::optional<double> dim;
    std::optional<double> scale{};
    std::optional<MushafCardShape> shape{};
    std::optional<bool> showHeader{};
};

struct MushafCardOptions {
    std::optional<QString> backgroundId = QString::fromLatin1(kDefaultShareBackground);
    std::optional<double> backgroundLuminance;
    MushafCardShape shape = MushafCardShape::square;
    double dim = 0.45;
    double scale = 0.92;
    bool showCaption = true;
    bool showMarker = true;
    bool showMark = true;
    bool showHeader = false;

    MushafCardOptions copyWith(const MushafCardOptionsChange& change) const;
};

inline constexpr const char* kMushafCardOptionsKey = "mushaf_card_options_v1";

// None when nothing is saved or what is saved cannot be read.
std::optional<MushafCardOptions> loadMushafCardOptions(Preferences& store);
// Never throws; on failure the previous saved text stays.
void saveMushafCardOptions(Preferences& store, const MushafCardOptions& options);
