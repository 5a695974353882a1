#pragma once
// A radio group as the launcher's windows use it: a group box of buttons
// numbered from 0 that may also have none chosen; `itemChosen` follows every
// choice, by the user or by code, as the group's click handler does.

#include <QGroupBox>

#include <cstdint>
#include <initializer_list>

class QButtonGroup;

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(QWidget* parent, const char* name, const char* caption, std::initializer_list<const char*> items,
               int32_t columns = 1);

    // -1 when no item is chosen.
    int32_t itemIndex() const;
    void setItemIndex(int32_t index);
    int32_t count() const;
    void setItemText(int32_t index, const QString& text);

Q_SIGNALS:
    void itemChosen(int32_t index);

private:
    QButtonGroup* buttons;
};
