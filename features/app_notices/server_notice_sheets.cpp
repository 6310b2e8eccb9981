/*
 * Turns an update announcement or a broadcast into the rows and buttons of a NoticeSheetFrame.
 * Each constructor gathers its rows from top to bottom, hands them over in one setRows call and
 * then fills the button column. Clicks only run the functions passed in; closing the sheet and
 * storing anything is left to those. Optional parts that were not built leave their member null,
 * and the accessors pass that on.
 */
#include "features/app_notices/server_notice_sheets.h"

#include "features/whats_new/notice_accessible.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

UpdateSheet::UpdateSheet(WhatsNewTheme theme, UpdateAnnouncement announcement, std::function<void()> onUpdate,
                         std::function<void()> onLater, SheetScrollController* controller, QWidget* parent)
    : NoticeSheetFrame(theme, controller, !announcement.required, parent) {
    setObjectName(QStringLiteral("updateSheet"));
    setListFade(32);
    QList<QWidget*> rows;
    rows << appIconRow(theme);
    // The title arrives untrimmed from the server, so blanks alone also fall back to the theme's
    // own title.
    const QString titleText =
        announcement.title.trimmed().isEmpty() ? theme.strings.updateTitle : announcement.title.trimmed();
    m_title = label(theme, theme.format(titleText), 30, QFont::ExtraBold, theme.titleText, true, true);
    m_title->setObjectName(QStringLiteral("updateTitle"));
    notice_accessible::markHeading(m_title);
    rows << m_title;
    // Without this check the label would show the prefix with nothing after it.
    if (!announcement.version.isEmpty()) {
        m_version = label(theme, theme.format(theme.strings.versionPrefix + QLatin1Char(' ') + announcement.version),
                          15, QFont::DemiBold, theme.bodyText, true);
        m_version->setObjectName(QStringLiteral("updateVersion"));
        rows << m_version;
    }
    const QString body = announcement.body.trimmed();
    if (!body.isEmpty()) {
        m_body = label(theme, theme.format(body), 15, QFont::Medium, theme.bodyText, true, false, 1.7);
        m_body->setObjectName(QStringLiteral("updateBody"));
        rows << m_body;
    }
    for (const WhatsNewItem& item : announcement.items) rows << itemRow(theme, item);
    setRows(rows);

    if (!announcement.required) {
        m_later = outlinedButton(theme, theme.strings.later, 40, false);
        m_later->setObjectName(QStringLiteral("updateLater"));
        // Calling an empty std::function throws, so a sheet built without a handler gets a button
        // that does nothing.
        connect(m_later, &QAbstractButton::clicked, this, [onLater] {
            if (onLater) onLater();
        });
        buttonColumn()->addWidget(m_later, 0, Qt::AlignHCenter);
    }
    m_update = primaryButton(theme, theme.strings.updateNow);
    m_update->setObjectName(QStringLiteral("updateNow"));
    connect(m_update, &QAbstractButton::clicked, this, [onUpdate] {
        if (onUpdate) onUpdate();
    });
    // Added after "later", so it comes second in the column. Without an alignment it fills the
    // width, while "later" is centred.
    buttonColumn()->addWidget(m_update);
}

BroadcastSheet::BroadcastSheet(WhatsNewTheme theme, BroadcastMessage message, std::function<void()> onAction,
                               std::function<void()> onClose, bool hasButton, SheetScrollController* controller,
                               QWidget* parent)
    : NoticeSheetFrame(theme, controller, true, parent) {
    setObjectName(QStringLiteral("broadcastSheet"));
    // The caller's flag can hide a button the message has, but cannot conjure up one it lacks. The
    // label is read from message.button further down, which relies on this line.
    hasButton = hasButton && message.button.has_value();
    QList<QWidget*> rows;
    if (message.icon) {
        m_iconTile = glyphTileRow(theme, WhatsNewTheme::icon(*message.icon));
        rows << m_iconTile;
    } else {
        rows << appIconRow(theme);
    }
    m_title = label(theme, theme.format(message.title), 28, QFont::ExtraBold, theme.titleText, true, true);
    m_title->setObjectName(QStringLiteral("broadcastTitle"));
    notice_accessible::markHeading(m_title);
    rows << m_title;
    if (!message.body.isEmpty()) {
        m_body = label(theme, theme.format(message.body), 16, QFont::Medium, theme.bodyText, true, false, 1.75);
        m_body->setObjectName(QStringLiteral("broadcastBody"));
        rows << m_body;
    }
    setRows(rows);

    m_primary = primaryButton(theme, hasButton ? message.button->label : theme.strings.ok);
    m_primary->setObjectName(QStringLiteral("broadcastPrimary"));
    // Captures the narrowed flag, so label and effect agree: the broadcast's own label runs
    // onAction, "OK" runs onClose. A button without a handler does not close the sheet instead.
    connect(m_primary, &QAbstractButton::clicked, this, [hasButton, onAction, onClose] {
        if (hasButton) {
            if (onAction) onAction();
        } else if (onClose) {
            onClose();
        }
    });
    buttonColumn()->addWidget(m_primary);
    // Without an action the primary button already closes, so a second one is needed only here.
    if (hasButton) {
        m_close = outlinedButton(theme, theme.strings.close, 40, false);
        m_close->setObjectName(QStringLiteral("broadcastClose"));
        connect(m_close, &QAbstractButton::clicked, this, [onClose] {
            if (onClose) onClose();
        });
        buttonColumn()->addWidget(m_close, 0, Qt::AlignHCenter);
    }
}
