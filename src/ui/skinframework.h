#pragma once
// Draws the main window with a skin: a Qt style sheet kept in a file. It is driven by four
// calls, always made in this order by the skin routine:
//   1. LoadSkin(path, resourceFolder): reads the style sheet. Relative url(...) references in
//      it are taken from resourceFolder, or from the skin file's own folder when that is empty.
//   2. setApplyOptions(applyOptions() | FusionBase): option bits; FusionBase draws the skinned
//      window over Qt's Fusion style, so the skin looks the same whatever the desktop's style.
//   3. setEnabled(true), setSkinDialogs(true): Enabled switches drawing with the loaded skin on
//      (while off, ApplyWindow changes nothing); SkinDialogs lets the message boxes and dialogs
//      opened over the window wear the skin too (off: only the window's own controls do).
//   4. ApplyWindow(window): puts the skin on the window.
// The skin stays on the window for the rest of its life; this object can go once it is applied.

#include <QString>
#include <QtGlobal>

class QWidget;

namespace Brindlecue {

class SkinFramework {
public:
    enum ApplyOption : quint32 { FusionBase = 1 };

    // Throws AppError, naming the file, when it cannot be read.
    void LoadSkin(const QString& path, const QString& resourceFolder);
    quint32 applyOptions() const { return m_options; }
    void setApplyOptions(quint32 options) { m_options = options; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setSkinDialogs(bool skinDialogs) { m_skinDialogs = skinDialogs; }
    void ApplyWindow(QWidget& window) const;

    const QString& styleSheet() const { return m_styleSheet; }

private:
    QString m_styleSheet;
    quint32 m_options = 0;
    bool m_enabled = false;
    bool m_skinDialogs = false;
};

} // namespace Brindlecue
