/*
 * Turns a dragged part's origin into the text "list line item" under the part MIME type, and reads
 * that text back into a PartOrigin. PartDragList builds this data from its origin callback when a
 * drag starts, and offers each key press to its handler before the list's own handling.
 */
#include "unitdesigner/window/part_drag_list.h"

#include <QDrag>
#include <QKeyEvent>

#include <cstdio>

QMimeData* partMimeData(const PartOrigin& origin) {
    auto* data = new QMimeData;
    char text[48];
    std::snprintf(text, sizeof text, "%d %d %d", origin.list, origin.line, origin.item);
    data->setData(QString::fromLatin1(kPartMimeType), QByteArray(text));
    return data;
}

bool readPartMimeData(const QMimeData* data, PartOrigin& origin) {
    if (!data || !data->hasFormat(QString::fromLatin1(kPartMimeType))) return false;
    const QByteArray text = data->data(QString::fromLatin1(kPartMimeType));
    int list = 0, line = 0, item = 0;
    // Data with fewer than three integers is refused, and origin keeps its old values.
    if (std::sscanf(text.constData(), "%d %d %d", &list, &line, &item) != 3) return false;
    origin = {list, line, item};
    return true;
}

void PartDragList::startDrag(Qt::DropActions actions) {
    PartOrigin origin;
    if (!origin_ || !origin_(origin)) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(partMimeData(origin));
    drag->exec(actions, Qt::MoveAction);
}

void PartDragList::keyPressEvent(QKeyEvent* event) {
    if (keyPressed && keyPressed(event->key())) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
