#pragma once
// The main window's optional skin: the style sheet "x/o.cjs" under the application folder.
// Without that file nothing changes. With it, the window and its frames, labels, option
// buttons and check boxes take the desktop's button-face colour instead of their white
// design background, so that they blend with the skin, and the skin is applied.

#include <QString>

class QWidget;

namespace Brindlecue::Skin {

// The skin file of an application folder.
QString filePath(const QString& applicationFolder);

// Applies the skin once, at start-up. Throws AppError when the skin cannot be read; the
// recolouring done before stays.
void apply(QWidget& window, const QString& applicationFolder);

} // namespace Brindlecue::Skin
