#pragma once

#include "features/quran_base/reflow/reflow_geometry.h"
#include "platform/compress/compression.h"

#include <QString>

#include <vector>

// A page drawing written shape by shape, with the word table entries and
// marker boxes a request carries. Text shapes get a word code; drawing
// shapes (gold, ornament, …) do not.
class SyntheticPage {
public:
    explicit SyntheticPage(double width = 4000, double height = 6000) : m_w(width), m_h(height) {}

    static QString rect(double l, double t, double r, double b) {
        return QStringLiteral("M%1 %2H%3V%4H%1Z").arg(l).arg(t).arg(r).arg(b);
    }

    // The word's index on the page.
    int word(int surah, int ayah, int number) {
        m_keys.push_back(surah);
        m_keys.push_back(ayah);
        m_keys.push_back(number);
        return int(m_keys.size() / 3) - 1;
    }
    static quint16 codeOf(int word, bool secondary = false) { return quint16((word + 1) | (secondary ? 0x8000 : 0)); }

    // One text path; one code per contour of `d`.
    void text(const QString& d, std::vector<quint16> codes, const QString& role = QStringLiteral("text")) {
        m_body += QStringLiteral("<path data-role=\"%1\" d=\"%2\"/>\n").arg(role, d);
        m_codes.insert(m_codes.end(), codes.begin(), codes.end());
    }
    void text(const QString& d, quint16 code) { text(d, std::vector<quint16>{code}); }
    void drawing(const QString& role, const QString& d) {
        m_body += QStringLiteral("<path data-role=\"%1\" d=\"%2\"/>\n").arg(role, d);
    }
    void cut(int contour, int first, int second, std::vector<double> polygon) {
        m_cuts.push_back({contour, first, second, std::move(polygon)});
    }
    // A marker box in page units; the request carries it as page fractions.
    void marker(int surah, int ayah, double l, double t, double r, double b) {
        m_markers.insert(m_markers.end(), {double(surah), double(ayah), l / m_w, t / m_h, r / m_w, b / m_h});
    }
    int textContours() const { return int(m_codes.size()); }

    QString svg() const {
        return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\">\n"
                              "<path data-role=\"bg\" d=\"%3\"/>\n%4</svg>\n")
            .arg(m_w)
            .arg(m_h)
            .arg(rect(0, 0, m_w, m_h), m_body);
    }
    ReflowPageRequest request(int page = 1) const {
        return {page, Compression::gzip(svg().toUtf8()), m_codes, m_keys, m_cuts, m_markers};
    }

private:
    double m_w;
    double m_h;
    QString m_body;
    std::vector<quint16> m_codes;
    std::vector<qint32> m_keys;
    std::vector<ReflowCutRecord> m_cuts;
    std::vector<double> m_markers;
};
