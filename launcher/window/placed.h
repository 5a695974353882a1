#pragma once
// The launcher's windows are laid out in code: a control gets its name and
// its place in the parent's pixels.

#include <QString>

#include <string_view>

template <class Control>
Control* placed(Control* control, std::string_view name, int x, int y, int w, int h) {
    control->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
    control->setGeometry(x, y, w, h);
    return control;
}
