/*
 * Creates labels, push buttons and group boxes with their object names already set; a parent, when
 * given, owns and deletes them.
 */
#include "shell/toolkit/named_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    return button;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, QWidget* content) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    // Adding the content to the layout makes it a child of the group; without content the group
    // has no layout.
    if (content != nullptr)
        (new QVBoxLayout(group))->addWidget(content);
    return group;
}
