#pragma once
// The one seam for modal prompts: message boxes and file or folder dialogs.
// The window talks only to this interface; the desktop implementation shows real
// dialogs, tests put a recorder in its place that answers as a user would.
// Every call blocks until the user has answered.

#include <QString>
#include <QStringList>

namespace Brindlecue {

class Prompts {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompts() = default;

    // A box with a single OK button.
    virtual void message(const QString& title, const QString& text, Icon icon) = 0;
    // A box with Yes and No buttons; returns Yes or No.
    virtual Answer askYesNo(const QString& title, const QString& text) = 0;
    // An existing folder chosen by the user, or the empty string on Cancel.
    virtual QString browseForFolder(const QString& title, const QString& startFolder) = 0;
    // Files chosen by the user (multiple selection), or an empty list on Cancel.
    virtual QStringList openFileNames(const QString& title, const QString& startFolder,
                                      const QString& filter) = 0;
};

} // namespace Brindlecue
