#pragma once

#include "platform/base/errors.h"
#include "ui/theme/look.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace widget_test {

// Every variant a kit control lists is described by every theme's table,
// and a variant no table has fails where it is resolved.
template <typename Style>
void expectEveryVariantResolves(const QStringList& variants) {
    for (Look::Theme theme : {Look::Theme::light, Look::Theme::dark, Look::Theme::trueBlack})
        for (const QString& variant : variants) {
            SCOPED_TRACE((Look::themeName(theme) + QLatin1Char(' ') + variant).toStdString());
            EXPECT_NO_THROW(Style::of(Look::of(theme), variant));
        }
    EXPECT_THROW(Style::of(Look::of(Look::Theme::light), QStringLiteral("noSuchVariant")), StateError);
}

}  // namespace widget_test
