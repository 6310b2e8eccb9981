#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The message shared with an ayah or a passage: the text in ornate
// brackets, its reference, the line naming the program and the reading, and
// the link.
QString ayahShareMessage(const QStringList& texts, int first, std::optional<int> last, const QString& link,
                         const QString& surahName);
// "[name: 5]" or "[name: 5-7]", in ASCII digits whatever the numeral setting.
QString ayahReference(const QString& surahName, int first, std::optional<int> last);
// The text without its trailing ayah number (Arabic-Indic or ASCII digits).
QString withoutAyahNumber(const QString& text);
// The web site's address of the ayah: the site from the preference
// "share_web_site" (https only) followed by "/quran/surah/ayah"; empty while
// no site is set, and the message then has no link line.
QString ayahLink(int surah, int ayah);
// The site's own address from "share_web_site" without trailing slashes;
// empty unless it is an https address.
QString shareWebSite();
QString shareWebSite(const QString& site);
QString ayahLink(const QString& site, int surah, int ayah);
