#pragma once
// What every window of both programs shares: texts it shows and stores are
// Latin-1 bytes, and controls carry the names their handlers use.

#include <QString>

#include <string>

inline QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters beyond Latin-1 come out as "?": the fields that take names
// refuse them before.
inline std::string latin1Bytes(const QString& text) { return text.toLatin1().toStdString(); }

template <class Control>
Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}
