#pragma once
// What the tabs of the editor's window share: texts as Latin-1 bytes, paths
// in the file system's encoding, pictures into image controls, and controls
// made under the names the commands use.

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

#include "platform/qt/qt_texts.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace editor_window {

inline constexpr const char* kBitmapFilter = "Bitmap-Dateien (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*";
inline constexpr const char* kAseFilter = "ASE-Objektdateien (*.ase)|*.ase|Alle Dateien (*.*)|*.*";
inline constexpr const char* kWavFilter = "WAV-Sounddateien (*.wav)|*.wav|Alle Dateien (*.*)|*.*";

// The path an edit field holds, in the file system's encoding, and back.
std::string pathOf(const QLineEdit* edit);
QString shownPath(const std::string& path);

// Red, green, blue rows from the top into an image control, which stretches
// them to its size.
void showPixels(QLabel* image, const std::vector<uint8_t>& pixels, int32_t width, int32_t height);

// A group box of radio buttons whose button group carries the name; the
// buttons' ids are their indexes.
QButtonGroup* radioGroup(QWidget* parent, QGroupBox*& box, const char* name, const char* caption,
                         std::initializer_list<const char*> items, int checked);

inline QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    return named(new QPushButton(latin1(caption), parent), name);
}

inline QLineEdit* edit(QWidget* parent, const char* name, const char* text = "") {
    return named(new QLineEdit(latin1(text), parent), name);
}

inline QListWidget* listBox(QWidget* parent, const char* name) { return named(new QListWidget(parent), name); }

// A 256 x 256 preview that stretches its picture.
inline QLabel* image(QWidget* parent, const char* name) {
    QLabel* label = named(new QLabel(parent), name);
    label->setFixedSize(256, 256);
    label->setScaledContents(true);
    label->setStyleSheet(QStringLiteral("background: black"));
    return label;
}

inline QLabel* label(QWidget* parent, const char* text) { return new QLabel(latin1(text), parent); }

// A group box around an image control.
inline QGroupBox* imageBox(QWidget* parent, const char* caption, QLabel* shown) {
    auto* box = new QGroupBox(latin1(caption), parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(shown, 0, Qt::AlignCenter);
    return box;
}

// The directory index of a list's selected row; -1 without one.
inline int32_t selectedEntry(const QListWidget* list, const std::vector<int32_t>& map) {
    const int row = list->currentRow();
    return row >= 0 && row < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(row)] : -1;
}

}  // namespace editor_window
