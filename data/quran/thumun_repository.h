#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class AssetBundle;

struct ThumunAyahRef {
    int surah = 0;
    int ayah = 0;
    // Present only when both keys hold integers; a key of another type
    // throws ContentFormatError.
    static std::optional<ThumunAyahRef> fromJson(const QJsonValue& value);
};

// One eighth of a hizb. `page` is a page of the Quran text database's
// "kfgqpc_page" numbering.
struct ThumunModel {
    int id = 0;
    QString name;  // the opening words, as printed
    QString surah;
    std::optional<int> surahNumber;
    int page = 0;
    int hizb = 0;
    int quarter = 0;
    int juz = 0;
    int naqza = 0;  // 0 when the list does not number it
    std::optional<ThumunAyahRef> openingAyah;

    // Throws ContentFormatError when a required key is missing, null or of
    // another type.
    static ThumunModel fromJson(const QJsonObject& object);
};

// The thumn divisions of the installed print, loaded once from
// "assets/data/quran_thumun.json". Without that file init() fails and every
// look-up answers empty, as before a load.
class ThumunRepository {
public:
    static constexpr const char* kAssetName = "assets/data/quran_thumun.json";

    explicit ThumunRepository(AssetBundle* bundle = nullptr, QString assetName = QString::fromLatin1(kAssetName));

    QCoro::Task<void> init();
    bool isLoaded() const { return m_thumuns.has_value(); }

    QList<ThumunModel> allThumuns() const { return m_thumuns.value_or(QList<ThumunModel>{}); }
    std::optional<ThumunModel> getInfoForAyah(int surah, int ayah) const;
    QList<ThumunModel> firstThumnPerHizb() const;
    QList<ThumunModel> firstThumnPerJuz() const;
    // Empty when the list numbers no naqza.
    QList<ThumunModel> firstThumnPerNaqza() const;

    static QList<ThumunModel> parse(const QString& json);

private:
    QList<ThumunModel> firstPer(int ThumunModel::*key) const;

    AssetBundle* m_bundle;
    QString m_assetName;
    std::optional<QList<ThumunModel>> m_thumuns;
};
