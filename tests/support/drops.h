#pragma once
// Drags data over a visible list and drops it there, as the desktop's drag and drop delivers
// it: a drag-enter, a drag-move and the drop, sent to the list's viewport.

#include "ui/entrylistview.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace Brindlecue::Testing {

// What the list answered while the data was over it: true when it would take it.
inline bool dropOnto(EntryListView& view, const QMimeData& data) {
    QWidget* viewport = view.viewport();
    const QPoint at = viewport->rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    const bool taken = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction && move.isAccepted() &&
                       move.dropAction() != Qt::IgnoreAction;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return taken;
}

// Data carrying local files and folders, as a file manager drags them.
inline std::unique_ptr<QMimeData> localPaths(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}

} // namespace Brindlecue::Testing
