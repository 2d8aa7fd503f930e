/*
 * Puts the optional skin on the main window. When the skin file exists, the window and its labels,
 * group boxes, option buttons and check boxes first take the palette's button colour. A
 * SkinFramework then loads the file and applies it over the Fusion style, with the sheet also
 * reaching dialogs opened over the window.
 */
#include "skin.h"

#include "ui/skinframework.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

namespace Brindlecue::Skin {

namespace {

void setBackground(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

bool takesFaceColour(const QWidget* control) {
    return qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QLabel*>(control);
}

} // namespace

QString filePath(const QString& applicationFolder) {
    return applicationFolder + QStringLiteral("/x/o.cjs");
}

void apply(QWidget& window, const QString& applicationFolder) {
    const QString path = filePath(applicationFolder);
    // A missing file, or a folder at that path, leaves the window untouched.
    if (!QFileInfo(path).isFile()) {
        return;
    }
    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    setBackground(window, buttonFace);
    // findChildren reaches every descendant, not only direct children.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (takesFaceColour(control)) {
            setBackground(*control, buttonFace);
        }
    }

    SkinFramework framework;
    // The empty resource folder makes url() references resolve against the skin file's folder. A
    // read failure throws from here, after the recolouring above.
    framework.LoadSkin(path, QString());
    framework.setApplyOptions(framework.applyOptions() | SkinFramework::FusionBase);
    framework.setEnabled(true);
    framework.setSkinDialogs(true);
    framework.ApplyWindow(window);
}

} // namespace Brindlecue::Skin
