#pragma once
// Stands in for the desktop's prompts in tests: records every box and answers dialogs from
// queues filled by the test, as a user would. A real box runs an event loop of its own while
// it is open; `openFor(ms)` makes each box do the same for that long, so a test sees what
// the program lets run meanwhile (timers, finished work, hot keys, D-Bus calls).

#include "core/prompts.h"

#include <QEventLoop>
#include <QList>
#include <QQueue>
#include <QTimer>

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
        stayOpen();
    }
    Answer askYesNo(const QString& title, const QString& text) override {
        boxes.append({title, text, Icon::Question});
        stayOpen();
        return yesNoAnswers.isEmpty() ? Answer::No : yesNoAnswers.dequeue();
    }
    QString browseForFolder(const QString& title, const QString& startFolder) override {
        folderDialogs.append({title, startFolder});
        stayOpen();
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }
    QStringList openFileNames(const QString& title, const QString& startFolder,
                              const QString& filter) override {
        fileDialogs.append({title, startFolder, filter});
        stayOpen();
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
    }

    // Each box or dialog stays open `ms` milliseconds, running its own event loop meanwhile.
    void openFor(int ms) { m_openMs = ms; }
    bool isOpen() const { return m_depth > 0; }

    QStringList texts() const {
        QStringList all;
        for (const Box& box : boxes) {
            all.append(box.text);
        }
        return all;
    }

    QList<Box> boxes;
    QQueue<Answer> yesNoAnswers;
    QList<QStringList> folderDialogs;
    QQueue<QString> folderAnswers;
    QList<QStringList> fileDialogs;
    QQueue<QStringList> fileAnswers;
    // Boxes opened while another one was open (a real desktop would stack them).
    int nested = 0;

private:
    void stayOpen() {
        if (m_depth > 0) {
            ++nested;
        }
        if (m_openMs <= 0) {
            return;
        }
        ++m_depth;
        QEventLoop loop;
        QTimer::singleShot(m_openMs, &loop, &QEventLoop::quit);
        loop.exec();
        --m_depth;
    }

    int m_openMs = 0;
    int m_depth = 0;
};

} // namespace Brindlecue::Testing
