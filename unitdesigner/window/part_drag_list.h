#pragma once
// A list whose lines are dragged as parts: the drag carries where it began
// (the list, its line) and the part's item id as text, since a drop need
// not know its source widget.

#include <QListWidget>
#include <QMimeData>

#include <cstdint>
#include <functional>

inline constexpr const char* kPartMimeType = "application/x-gorvantide-part";

// Where a dragged part comes from: list -1 is the editor's part list, 0 to 7
// a mech location list.
struct PartOrigin {
    int32_t list = -1;
    int32_t line = -1;
    int32_t item = 0;
};

QMimeData* partMimeData(const PartOrigin& origin);
// False when the data carries no part.
bool readPartMimeData(const QMimeData* data, PartOrigin& origin);

class PartDragList : public QListWidget {
public:
    // origin tells what a drag from the current line carries; a line that
    // carries nothing starts no drag.
    PartDragList(QWidget* parent, std::function<bool(PartOrigin&)> origin)
        : QListWidget(parent), origin_(std::move(origin)) {}

    // Sends key presses to a handler first; true consumes them.
    std::function<bool(int key)> keyPressed;

protected:
    void startDrag(Qt::DropActions actions) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool(PartOrigin&)> origin_;
};
