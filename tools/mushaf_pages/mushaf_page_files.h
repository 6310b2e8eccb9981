#pragma once

#include "tools/mushaf_pages/mushaf_page_roles.h"
#include "tools/mushaf_pages/mushaf_setter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>

#include <vector>

// Owner values of the word table for contours that are not a word's.
constexpr quint16 kNoWord = 0;
constexpr quint16 kBuilderDecides = 0xFFFF;

struct WordRef {
    int surah = 0;
    int ayah = 0;
    int word = 0;
};

// What the word table needs of one page: the contours of its text layers
// in document order, with the word (from 1) each belongs to.
struct PageInk {
    int page = 0;
    std::vector<QRectF> contourBounds;   // page units
    std::vector<QPointF> contourStarts;  // each contour's moveto, page units
    std::vector<quint16> owners;
    std::vector<WordRef> words;  // reading order
};

// The page drawing: paper, the furniture's green and gold, the surah names
// and margin labels, then the text (with the running heads, the page number
// and the sajda overlines, which belong to no word) and the ayah marks as
// their own layers, each group with its role and its default colour and
// fill rule spelled out.
struct PageFurniture;
QByteArray pageSvg(const MushafSetter& setter, const PageFurniture& furniture, const SetPage& page, PageInk* ink);

// 32-bit FNV-1a of the contour count and each contour's rounded start
// point, the identity the ink maps are matched by.
quint32 inkFingerprint(const std::vector<QPointF>& contourStarts);

// The ayah regions file, collected page by page in reading order.
class AyahRegionsWriter {
public:
    void add(const SetPage& page);
    QByteArray json() const;

private:
    QJsonArray m_metrics;
    std::vector<QString> m_order;
    QHash<QString, QJsonObject> m_ayahs;  // key → ayah object without "regions"
    QHash<QString, QJsonArray> m_regions;
};

// The placement of one page's body on the printed canvas, with the boxes of
// its margin marks on that canvas; none for the opening pages, which have
// no printed frame.
QJsonObject pagePlacement(const SetPage& page, const PageFurniture& furniture);
QByteArray placementJson(const QJsonObject& pages);

// The word table, format 2, little-endian.
QByteArray wordTable(const std::vector<PageInk>& pages, quint32 version);
