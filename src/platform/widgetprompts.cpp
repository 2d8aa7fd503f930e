/*
 * Shows prompts as modal Qt widget dialogs parented to m_window: message boxes for notices and
 * yes/no questions, and file dialogs for choosing a folder or files. Each call blocks in its own
 * event loop until the user answers.
 */
#include "widgetprompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace Brindlecue {

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::None:
        break;
    }
    // Icon::None, and any value outside the listed cases, shows no icon.
    return QMessageBox::NoIcon;
}

} // namespace

void WidgetPrompts::message(const QString& title, const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, m_window);
    box.exec();
}

Prompts::Answer WidgetPrompts::askYesNo(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, m_window);
    // Closing the box without choosing Yes, with Escape for instance, counts as No.
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString WidgetPrompts::browseForFolder(const QString& title, const QString& startFolder) {
    // Returns an empty string when the user cancels the dialog.
    return QFileDialog::getExistingDirectory(m_window, title, startFolder);
}

QStringList WidgetPrompts::openFileNames(const QString& title, const QString& startFolder,
                                         const QString& filter) {
    return QFileDialog::getOpenFileNames(m_window, title, startFolder, filter);
}

} // namespace Brindlecue
