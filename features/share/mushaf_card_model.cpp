/*
 * Holds the data behind share cards: card sizes, the header cut from page artwork, the catalogue
 * of backgrounds, and the options kept between uses. A background is named by an optional id,
 * where none means plain ground, a catalogue id means a drawn picture, and an id with a file
 * prefix means the user's own photo. Saving writes the options as JSON under one preferences key,
 * and loading checks the id against the catalogue or the disk before handing the options back. The
 * card's shape is not stored.
 */
#include "features/share/mushaf_card_model.h"

#include "platform/base/json_fields.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

// Logical sizes with a common width of 1080, so only the height changes with the shape. The return
// after the switch covers a value outside the enum.
QSize mushafCardSize(MushafCardShape shape) {
    switch (shape) {
    case MushafCardShape::square:
        return {1080, 1080};
    case MushafCardShape::portrait:
        return {1080, 1350};
    case MushafCardShape::story:
        return {1080, 1920};
    }
    return {1080, 1080};
}

QString mushafCardShapeLabel(MushafCardShape shape) {
    switch (shape) {
    case MushafCardShape::square:
        return QCoreApplication::translate("MushafCardModel", "مربّع");
    case MushafCardShape::portrait:
        return QCoreApplication::translate("MushafCardModel", "طولي");
    case MushafCardShape::story:
        return QCoreApplication::translate("MushafCardModel", "قصة");
    }
    return {};
}

// `box` holds fractions of the page, so both sides are scaled before dividing. A box 0.8 wide and
// 0.1 high on a 500 by 800 page gives 400 / 80 = 5. A box or page without height gives 0 instead
// of a division by zero.
double MushafCardHeader::aspect() const {
    const double h = box.height() * pageSize.height();
    return h > 0 ? box.width() * pageSize.width() / h : 0;
}

// Picks the header out of a full page by keeping the contours that meet `box`. The paths stay in
// page coordinates, which is why the page size is stored with them.
MushafCardHeader MushafCardHeader::fromArtwork(const MushafSvgDocument& artwork, const QRectF& box) {
    MushafCardHeader header;
    header.box = box;
    header.pageSize = artwork.size;
    const double pw = artwork.size.width();
    const double ph = artwork.size.height();
    for (const MushafSvgPath& source : artwork.paths) {
        // The background would put a page-wide shape behind the header, so it is left out before
        // its contours are split.
        if (source.role == MushafLayerRole::background) continue;
        QPainterPath path;
        path.setFillRule(source.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        bool touched = false;
        for (const MushafSubpath& c : splitContours(source.d)) {
            // Skips a contour only when it lies wholly outside the box; touching the edge counts
            // as inside. With a page 500 wide and a box from 0.1 to 0.9, the limits are 50 and
            // 450, so a contour from 440 to 470 is kept, and kept whole, not clipped.
            if (c.right < box.left() * pw || c.left > box.right() * pw || c.bottom < box.top() * ph ||
                c.top > box.bottom() * ph)
                continue;
            // The contour's own start point is passed along because the contours before it may
            // have been skipped.
            writeSubpath(source.d, c.start, c.end, c.relative, path, c.startX, c.startY, 0, 0, 1, 1);
            touched = true;
        }
        // A path with no contour in the box adds nothing, so the list holds no empty paths.
        if (touched) header.paths.push_back({source.literal, std::move(path), source.role});
    }
    return header;
}

// Tells a typeset card from one drawn from the page. It is false only with a map, a valid ayah
// index and blank text together. Text of spaces counts as blank, and a subject without a map is
// typeset even when its text is empty.
bool MushafCardSubject::isSet() const {
    const bool blank = !text || text->trimmed().isEmpty();
    return !(map && ayahIndex() >= 0 && blank);
}

namespace {

// Plain C strings allow the table to be constexpr; shareBackgrounds() converts them, reading the
// Arabic theme as UTF-8 and the id as Latin-1.
struct CatalogueRow {
    const char* id;
    const char* theme;
    double luminance;
};

// Order is the order of the studio's thumbnails and of its themes.
constexpr CatalogueRow kCatalogue[] = {
    {"libya-isha_1", "طرابلس ليلًا", 0.105},
    {"desert-dunes_01", "صحراء", 0.693},
    {"desert-dunes_02", "صحراء", 0.603},
    {"desert-dunes_03", "صحراء", 0.505},
    {"desert-dunes_04", "صحراء", 0.432},
    {"desert-dunes_05", "صحراء", 0.501},
    {"libya-maghrib_2", "كثبان مرزق", 0.289},
    {"forest-light_01", "غابة", 0.167},
    {"forest-light_02", "غابة", 0.655},
    {"forest-light_03", "غابة", 0.426},
    {"forest-light_04", "غابة", 0.353},
    {"islamic-architecture_01", "عمارة", 0.141},
    {"islamic-architecture_02", "عمارة", 0.234},
    {"islamic-architecture_03", "عمارة", 0.479},
    {"islamic-architecture_04", "عمارة", 0.28},
    {"islamic-architecture_05", "عمارة", 0.147},
    {"islamic-architecture_07", "عمارة", 0.377},
    {"islamic-architecture_08", "عمارة", 0.086},
    {"libya-dhuhr_5", "مآذن", 0.347},
    {"libya-dhuhr_3", "جامع طرابلس", 0.359},
    {"libya-dhuhr_2", "مسجد بالواحات", 0.325},
    {"libya-isha_4", "مسجد ليلًا", 0.164},
    {"mountains-mist_01", "جبال", 0.524},
    {"mountains-mist_02", "جبال", 0.393},
    {"mountains-mist_03", "جبال", 0.583},
    {"mountains-mist_04", "جبال", 0.51},
    {"night-sky_01", "ليل", 0.395},
    {"night-sky_02", "ليل", 0.28},
    {"night-sky_04", "ليل", 0.139},
    {"night-sky_05", "ليل", 0.034},
    {"plain-texture_01", "ملمس", 0.157},
    {"plain-texture_02", "ملمس", 0.498},
    {"plain-texture_04", "ملمس", 0.727},
    {"plain-texture_05", "ملمس", 0.956},
    {"plain-texture_06", "ملمس", 0.075},
    {"sea-dusk_01", "بحر", 0.543},
    {"sea-dusk_02", "بحر", 0.57},
    {"sea-dusk_03", "بحر", 0.593},
    {"sea-dusk_04", "بحر", 0.429},
    {"sunset-clouds_01", "غروب", 0.09},
    {"sunset-clouds_02", "غروب", 0.273},
    {"sunset-clouds_03", "غروب", 0.237},
    {"sunset-clouds_04", "غروب", 0.359},
};

// Marks an id as a path. No id in the catalogue starts with it, so the two kinds cannot be
// confused.
const QString kCustomPrefix = QStringLiteral("file:");

}  // namespace

// Built once on first use and not changed afterwards, so pointers into the list remain valid for
// the rest of the program.
const std::vector<ShareBackground>& shareBackgrounds() {
    static const std::vector<ShareBackground> all = [] {
        std::vector<ShareBackground> list;
        for (const CatalogueRow& row : kCatalogue)
            list.push_back({QString::fromLatin1(row.id), QString::fromUtf8(row.theme),
                            QStringLiteral("GPL-3.0-or-later (drawn by the program)"), row.luminance, std::nullopt,
                            QString()});
        return list;
    }();
    return all;
}

// Returns null for plain ground, for an unknown id and for a custom photo, so a null result alone
// does not mean plain ground.
const ShareBackground* shareBackgroundById(const std::optional<QString>& id) {
    if (!id) return nullptr;
    for (const ShareBackground& b : shareBackgrounds())
        if (b.id == *id) return &b;
    return nullptr;
}

// Lists each theme once, in order of first appearance: the five desert rows give a single entry.
QStringList shareBackgroundThemes() {
    QStringList themes;
    for (const ShareBackground& b : shareBackgrounds())
        if (!themes.contains(b.theme)) themes.append(b.theme);
    return themes;
}

QString customBackgroundId(const QString& path) { return kCustomPrefix + path; }

// "file:/a/b.jpg" gives "/a/b.jpg". A bare "file:" gives an empty path, not nullopt, so it still
// counts as custom. Whether the file exists is left to the caller.
std::optional<QString> customBackgroundPath(const std::optional<QString>& id) {
    if (!id || !id->startsWith(kCustomPrefix)) return std::nullopt;
    return id->mid(kCustomPrefix.size());
}

bool isCustomBackground(const std::optional<QString>& id) { return customBackgroundPath(id).has_value(); }

// Fields not set in `change` keep their present value. The caption, marker and mark flags are not
// part of the change and are carried over as they are.
MushafCardOptions MushafCardOptions::copyWith(const MushafCardOptionsChange& change) const {
    MushafCardOptions next = *this;
    if (change.backgroundId) next.backgroundId = *change.backgroundId;
    if (change.backgroundLuminance) next.backgroundLuminance = *change.backgroundLuminance;
    if (change.dim) next.dim = *change.dim;
    if (change.scale) next.scale = *change.scale;
    if (change.shape) next.shape = *change.shape;
    if (change.showHeader) next.showHeader = *change.showHeader;
    return next;
}

namespace {

// Thrown from the JSON reader's callback to leave loadMushafCardOptions at the first field of the
// wrong type.
struct WrongType {};

}  // namespace

// Gives nullopt when nothing is stored, when the text is not a JSON object, or when a field has
// the wrong type. A background that cannot be found is repaired instead, so the other settings
// survive.
std::optional<MushafCardOptions> loadMushafCardOptions(Preferences& store) {
    try {
        const std::optional<QString> saved = prefs::readString(store, QString::fromLatin1(kMushafCardOptionsKey));
        if (!saved) return std::nullopt;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(saved->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
        const JsonFields o(doc.object(), [](const QString&, const char*) { throw WrongType{}; });
        MushafCardOptions options;
        options.backgroundId = o.optionalText(QStringLiteral("background"));
        options.backgroundLuminance = o.optionalNumber(QStringLiteral("luminance"));
        if (const auto path = customBackgroundPath(options.backgroundId)) {
            // The photo may have been moved or deleted since it was chosen. Its luminance is
            // dropped with it, because it described that photo and not the default picture.
            if (!QFileInfo(*path).isFile()) {
                options.backgroundId = QString::fromLatin1(kDefaultShareBackground);
                options.backgroundLuminance.reset();
            }
        } else if (options.backgroundId && !shareBackgroundById(options.backgroundId)) {
            // Reached only with an id that the catalogue does not know; a missing id passes
            // through untouched, as it stands for plain ground.
            options.backgroundId = QString::fromLatin1(kDefaultShareBackground);
        }
        // A missing key takes its default here, whereas a value of the wrong type has already
        // ended the load through WrongType.
        options.dim = o.optionalNumber(QStringLiteral("dim")).value_or(0.45);
        options.scale = o.optionalNumber(QStringLiteral("scale")).value_or(0.92);
        options.showCaption = o.optionalBool(QStringLiteral("caption")).value_or(true);
        options.showMarker = o.optionalBool(QStringLiteral("marker")).value_or(true);
        options.showMark = o.optionalBool(QStringLiteral("mark")).value_or(true);
        options.showHeader = o.optionalBool(QStringLiteral("header")).value_or(false);
        // Each load starts from square; a caller that wants another shape sets it afterwards.
        options.shape = MushafCardShape::square;
        return options;
    } catch (...) {
        // Has to catch everything, since WrongType does not derive from std::exception.
        return std::nullopt;
    }
}

void saveMushafCardOptions(Preferences& store, const MushafCardOptions& options) {
    try {
        // Written by hand so the keys keep this order.
        const auto number = [](double v) {
            // QJsonDocument takes only an array or object at the top, so the number is wrapped in
            // an array and the brackets are cut off: 0.45 becomes "[0.45]" and then "0.45". The
            // result does not depend on the locale's decimal sign.
            return QString::fromLatin1(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        };
        const auto flag = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
        QString text = QStringLiteral("{\"background\":");
        // The same wrapping quotes and escapes the id, which matters for custom photos, whose
        // paths may contain quotes or backslashes. Plain ground is written as null.
        text += options.backgroundId
                    ? QString::fromUtf8(QJsonDocument(QJsonArray{*options.backgroundId}).toJson(QJsonDocument::Compact))
                          .mid(1)
                          .chopped(1)
                    : QStringLiteral("null");
        text += QStringLiteral(",\"luminance\":") +
                (options.backgroundLuminance ? number(*options.backgroundLuminance) : QStringLiteral("null"));
        text += QStringLiteral(",\"dim\":") + number(options.dim);
        text += QStringLiteral(",\"scale\":") + number(options.scale);
        text += QStringLiteral(",\"caption\":") + flag(options.showCaption);
        text += QStringLiteral(",\"marker\":") + flag(options.showMarker);
        text += QStringLiteral(",\"mark\":") + flag(options.showMark);
        text += QStringLiteral(",\"header\":") + flag(options.showHeader) + QLatin1Char('}');
        store.setString(QString::fromLatin1(kMushafCardOptionsKey), text);
    } catch (const std::exception& e) {
        // A failed save is only logged: the choice is not remembered, but the share that triggered
        // it is not interrupted by the exception.
        qDebug().noquote() << "[share] card options not saved:" << e.what();
    }
}
