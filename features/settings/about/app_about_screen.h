#pragma once

#include "core/startup/app_version_info.h"
#include "features/settings/about/content_sources.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class SettingsText;
class SupportCard;

// A shipped picture drawn to fit a box: a vector picture when the asset
// ends in ".svg" (in the muted colour when tinted), otherwise a raster
// image; corners rounded by `radius`. A missing asset draws nothing.
class AboutImage : public QWidget {
    Q_OBJECT

public:
    AboutImage(QString asset, QSize box, bool tint = false, qreal radius = 0, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    const QString& asset() const { return m_asset; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture(const QSize& pixels) const;

    QString m_asset;
    bool m_tint;
    qreal m_radius;
    bool m_loaded = false;
    QImage m_raster;  // read once; vector pictures are drawn at each paint
};

// The Quran text the program ships, with the terms under which it is shown.
struct MushafRights {
    QString title;
    QString text;
};
QList<MushafRights> mushafRights();

// The about page: the program's icon, name, tagline, version and
// description, then contact, the sources of what it ships with their
// licences, the mushaf rights and the privacy statement. Arabic only.
class AppAboutScreen : public QWidget {
    Q_OBJECT

public:
    using VersionLoader = std::function<QCoro::Task<AppVersionInfo>()>;

    // `openSupport` opens the support chat; without it the contact row is
    // shown dimmed and does nothing. The version line reads "الإصدار …"
    // until `loadVersion` answers.
    explicit AppAboutScreen(std::function<void()> openSupport = {}, VersionLoader loadVersion = &AppVersionInfo::load,
                            QWidget* parent = nullptr);

    SettingsText* versionText() const { return m_version; }
    SupportCard* contactCard() const { return m_contact; }
    const QList<ContentSource>& sources() const { return m_sources; }

private:
    QCoro::Task<void> readVersion(VersionLoader loadVersion);

    QList<ContentSource> m_sources;
    SettingsText* m_version = nullptr;
    SupportCard* m_contact = nullptr;
};
