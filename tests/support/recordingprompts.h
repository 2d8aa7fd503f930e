#pragma once
// Stands in for the desktop's prompts in tests: records every box and answers
// dialogs from queues filled by the test, as a user would.

#include "core/prompts.h"

#include <QList>
#include <QQueue>

namespace Brindlecue::Testing {

class RecordingPrompts : public Prompts {
public:
    struct Box {
        QString title;
        QString text;
        Icon icon;
    };

    void message(const QString& title, const QString& text, Icon icon) override {
        boxes.append({title, text, icon});
    }
    Answer askYesNo(const QString& title, const QString& text) override {
        boxes.append({title, text, Icon::Question});
        return yesNoAnswers.isEmpty() ? Answer::No : yesNoAnswers.dequeue();
    }
    QString browseForFolder(const QString& title, const QString& startFolder) override {
        folderDialogs.append({title, startFolder});
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }
    QStringList openFileNames(const QString& title, const QString& startFolder,
                              const QString& filter) override {
        fileDialogs.append({title, startFolder, filter});
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
    }

    QList<Box> boxes;
    QQueue<Answer> yesNoAnswers;
    QList<QStringList> folderDialogs;
    QQueue<QString> folderAnswers;
    QList<QStringList> fileDialogs;
    QQueue<QStringList> fileAnswers;
};

} // namespace Brindlecue::Testing
