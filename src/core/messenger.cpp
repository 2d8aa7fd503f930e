#include "messenger.h"

#include "core/applicationtitle.h"
#include "core/notifier.h"

#include <utility>

namespace Brindlecue {

// Marks a box or dialog as open for as long as it is.
class Messenger::Opening {
public:
    explicit Opening(Messenger& messenger)
        : m_messenger(messenger) {
        m_messenger.m_open = true;
    }
    ~Opening() { m_messenger.m_open = false; }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

private:
    Messenger& m_messenger;
};

Messenger::Messenger(Prompts& prompts, QObject* parent)
    : QObject(parent)
    , m_prompts(prompts) {}

void Messenger::box(const QString& title, const QString& text, Prompts::Icon icon) {
    if (m_open || m_remote) {
        // Never a second box over the first, and never a box that takes the keyboard from the
        // program the user works in (after a hot key or a media key): a notification when the
        // desktop has them, and the status line.
        if (m_remote && !m_open && m_notifier != nullptr) {
            m_notifier->notify(title, text);
        }
        status(QString(text)
                   .replace(QLatin1Char('\r'), QLatin1Char(' '))
                   .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return;
    }
    const Opening open(*this);
    m_prompts.message(title, text, icon);
}

void Messenger::tell(const QString& text, Prompts::Icon icon) {
    box(applicationTitle(QLatin1String(ProductName)), text, icon);
}

Prompts::Answer Messenger::ask(const QString& text) {
    if (m_open || m_remote) {
        return Prompts::Answer::No;
    }
    const Opening open(*this);
    return m_prompts.askYesNo(applicationTitle(QLatin1String(ProductName)), text);
}

QString Messenger::browseForFolder(const QString& title, const QString& startFolder) {
    if (m_open) {
        return {};
    }
    const Opening open(*this);
    return m_prompts.browseForFolder(title, startFolder);
}

QStringList Messenger::openFileNames(const QString& title, const QString& startFolder,
                                     const QString& filter) {
    if (m_open) {
        return {};
    }
    const Opening open(*this);
    return m_prompts.openFileNames(title, startFolder, filter);
}

void Messenger::problem(const QString& kind, const QString& text) {
    if (m_toldProblems.contains(kind)) {
        status(text);
        return;
    }
    m_toldProblems.insert(kind);
    tell(text, Prompts::Icon::Warning);
}

void Messenger::note(const QString& text) {
    if (m_remote && m_notifier != nullptr) {
        m_notifier->notify(applicationTitle(QLatin1String(ProductName)), text);
    }
    status(text);
}

void Messenger::status(const QString& text) {
    if (m_status == text) {
        return;
    }
    m_status = text;
    emit statusChanged(m_status);
}

} // namespace Brindlecue
