#pragma once
// System-wide key combinations that work while another program has the keyboard focus.
// The public calls are the same for every desktop; a backend (X11 grabs, the desktop
// portal, or none) binds the keys. Each combination is known by an identifier taken from
// its name ("A00F1" ...); a press of a registered combination sends hotKeyPressed once,
// however long the keys are held.

#include <QHash>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QObject>
#include <QStringList>

namespace Brindlecue {

// What the backends did and what the desktop answered; quiet unless enabled
// (QT_LOGGING_RULES="brindlecue.hotkeys.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcHotKeys)

class GlobalHotKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The identifier for `name`, the same for the same name; 0 when none could be had.
    quint32 addAtom(const QString& name);
    // Binds `combination` (modifiers and one letter key) to `identifier`; `description` says what
    // it does where the desktop shows the keys. Returns false when the desktop refused it (held
    // by another program, or no global hot keys here).
    bool registerHotKey(quint32 identifier, const QKeySequence& combination, const QString& description = {});

    // The name an identifier was taken for (empty when unknown), and what its key does.
    QString atomName(quint32 identifier) const { return m_names.value(identifier); }
    QString description(quint32 identifier) const { return m_descriptions.value(identifier); }

signals:
    void hotKeyPressed(quint32 identifier);
    // News for the status line (a combination taken, no hot keys on this desktop).
    void statusMessage(const QString& text);

protected:
    // The default hands out numbers from the range of global atoms, one per name.
    virtual quint32 doAddAtom(const QString& name);
    virtual bool doRegister(quint32 identifier, const QKeySequence& combination) = 0;
    // Adds `combination` to those reported taken and says so on the status line.
    void reportTaken(const QKeySequence& combination);

private:
    QHash<quint32, QString> m_names;
    QHash<quint32, QString> m_descriptions;
    QStringList m_taken;
};

} // namespace Brindlecue
