/*
 * Builds a group box of radio buttons laid out in a grid and numbered from 0 in the order given,
 * each registered with an exclusive QButtonGroup under that id. itemIndex and setItemIndex work
 * through the button group's ids, and setItemIndex with an id that has no button clears the
 * choice. itemChosen is emitted only for the button that becomes checked.
 */
#include "launcher/window/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "platform/qt/qt_texts.h"

RadioGroup::RadioGroup(QWidget* parent, const char* name, const char* caption,
                       std::initializer_list<const char*> items, int32_t columns)
    : QGroupBox(latin1(caption), parent), buttons(new QButtonGroup(this)) {
    setObjectName(QString::fromLatin1(name));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    int32_t id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(latin1(item), this);
        radio->setObjectName(QString::fromLatin1(name) + QStringLiteral("_") + QString::number(id));
        buttons->addButton(radio, id);
        // The grid fills row by row: with 2 columns, item 3 goes to row 1, column 1.
        layout->addWidget(radio, id / columns, id % columns);
        ++id;
    }
    // idToggled also fires for the button that loses its check; only the newly checked one is
    // reported.
    connect(buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) Q_EMIT itemChosen(id);
    });
}

int32_t RadioGroup::itemIndex() const { return buttons->checkedId(); }

void RadioGroup::setItemIndex(int32_t index) {
    if (QAbstractButton* button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // None chosen: an exclusive group keeps its last button otherwise.
    if (QAbstractButton* checked = buttons->checkedButton()) {
        buttons->setExclusive(false);
        checked->setChecked(false);
        buttons->setExclusive(true);
    }
}

int32_t RadioGroup::count() const { return int32_t(buttons->buttons().size()); }

void RadioGroup::setItemText(int32_t index, const QString& text) {
    if (QAbstractButton* button = buttons->button(index)) button->setText(text);
}
