#pragma once
// The texts the designer's windows show: entries of the language tables with
// their font codes turned back into letters, and Latin-1 bytes as Qt texts.

#include <QFont>
#include <QString>
#include <QValidator>

#include <cstdint>
#include <string>

#include "platform/qt/qt_texts.h"

namespace designer_texts {

// Interface text n and name text n (items, locations, kinds, tech bases).
QString interfaceString(int32_t number);
QString nameString(int32_t number);
// A name text as the table stores it, font codes and all.
QString storedName(int32_t number);
// "<interface text n>: <tons> t" of a weight in quarter tons.
QString weightText(int32_t number, int32_t quarterTons);

// The font the sheet's texts take: the system's fixed-pitch face.
QFont sheetFont();

// Lets only Latin-1 characters be typed into a name field.
QValidator* latin1Validator(QObject* parent);


}  // namespace designer_texts
