#include "platform/engine/engine.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The start-up sequence grows here; for now the root widget names the program.
extern "C" Q_DECL_EXPORT int sabelune_app_main(Engine* engine) {
    if (!engine) return 1;
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("appRoot"));
    root->setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(root);
    auto* title = new QLabel(QStringLiteral("سابلون — Sabelune"), root);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    title->setFont(font);
    layout->addWidget(title);
    engine->setRootWidget(root);
    return 0;
}
