#pragma once
// How the program speaks to the user: boxes and dialogs through the prompts seam, and the
// status line under the window's controls. At most one box or dialog is open at a time:
// a message that comes while one is open (from work finishing meanwhile) goes to the
// status line instead of opening a second box over the first.

#include "core/prompts.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Brindlecue {

class Notifier;

class Messenger : public QObject {
    Q_OBJECT
public:
    explicit Messenger(Prompts& prompts, QObject* parent = nullptr);

    // Messages of commands from a remote control (hot keys, media controls) go to the desktop's
    // notifications (or, without them, the status line) instead of a box. Set by the command
    // queue around each command.
    void setNotifier(Notifier* notifier) { m_notifier = notifier; }
    void setRemote(bool remote) { m_remote = remote; }

    // A box with an OK button; returns when it is closed (at once when it went to the status line).
    void box(const QString& title, const QString& text, Prompts::Icon icon);
    // A box titled with the application's title.
    void tell(const QString& text, Prompts::Icon icon = Prompts::Icon::None);
    // Yes or No, titled with the application's title; No when a box is open already.
    Prompts::Answer ask(const QString& text);
    // The dialogs; Cancel (empty) when a box is open already.
    QString browseForFolder(const QString& title, const QString& startFolder);
    QStringList openFileNames(const QString& title, const QString& startFolder, const QString& filter);

    // A problem that may come again and again (a settings file that cannot be written, say):
    // a box the first time for its `kind`, then the status line.
    void problem(const QString& kind, const QString& text);

    // The status line: news that needs no answer.
    void status(const QString& text);
    // Why a command did nothing, briefly: the status line, and a notification too when the
    // command came from a remote control (the user looks at another program then).
    void note(const QString& text);
    const QString& statusText() const { return m_status; }
    bool isBoxOpen() const { return m_open; }

signals:
    void statusChanged(const QString& text);

private:
    class Opening;

    Prompts& m_prompts;
    Notifier* m_notifier = nullptr;
    bool m_remote = false;
    QString m_status;
    QSet<QString> m_toldProblems;
    bool m_open = false;
};

} // namespace Brindlecue
