#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QString>
#include <QWidget>

#include <functional>

// The header of a home section: a gold icon, the title on one line, and
// when both are given a tappable action label with a small chevron.
class HomeSectionHeader : public QWidget {
    Q_OBJECT

public:
    HomeSectionHeader(const QString& title, FaGlyph icon, const QString& actionLabel = {},
                      std::function<void()> onAction = {}, QWidget* parent = nullptr);

    bool hasAction() const { return m_action != nullptr; }
    QWidget* action() const { return m_action; }

private:
    QWidget* m_action = nullptr;
};
