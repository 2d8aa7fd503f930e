#pragma once
// The desktop's prompts: real message boxes and file and folder dialogs.

#include "core/prompts.h"

#include <QPointer>
#include <QWidget>

namespace Brindlecue {

class WidgetPrompts : public Prompts {
public:
    // Boxes are shown over `window` once it is set.
    void setWindow(QWidget* window) { m_window = window; }

    void message(const QString& title, const QString& text, Icon icon) override;
    Answer askYesNo(const QString& title, const QString& text) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;
    QStringList openFileNames(const QString& title, const QString& startFolder,
                              const QString& filter) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace Brindlecue
