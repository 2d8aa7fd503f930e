/*
 * Holds one style sheet read from a skin file and puts it on a window. LoadSkin decodes the file
 * as UTF-8 and rewrites its relative url() references to absolute paths. ApplyWindow does nothing
 * until enabled. Once enabled, it can first give the window and all its descendants a Fusion style
 * owned by the window. It then sets the sheet either on the window alone or on each direct child
 * that is not a window of its own.
 */
#include "skinframework.h"

#include "core/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace Brindlecue {

namespace {

// Qt takes a relative url() from the working folder; the skin means its own folder.
QString withAbsoluteUrls(const QString& sheet, const QDir& folder) {
    // Captures the target inside url(...) without quotes or padding. For example, url( 'img/b.png'
    // ) with folder /s becomes url("/s/img/b.png").
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*["']?([^"')]+?)["']?\s*\))"));
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : url.globalMatch(sheet)) {
        const QString target = match.captured(1);
        result += sheet.mid(last, match.capturedStart() - last);
        // Paths starting with ':' are Qt resources, and absolute paths already resolve, so both
        // are copied as written.
        if (QDir::isRelativePath(target) && !target.startsWith(QLatin1Char(':'))) {
            result += QStringLiteral("url(\"%1\")").arg(folder.absoluteFilePath(target));
        } else {
            result += match.captured(0);
        }
        // Text between matches is copied from last onward, and the tail after the final match is
        // appended on return.
        last = match.capturedEnd();
    }
    return result + sheet.mid(last);
}

} // namespace

void SkinFramework::LoadSkin(const QString& path, const QString& resourceFolder) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw AppError(QStringLiteral("Cannot read the skin file %1: %2").arg(path, file.errorString()));
    }
    const QDir folder(resourceFolder.isEmpty() ? QFileInfo(path).absolutePath() : resourceFolder);
    m_styleSheet = withAbsoluteUrls(QString::fromUtf8(file.readAll()), folder);
}

void SkinFramework::ApplyWindow(QWidget& window) const {
    if (!m_enabled) {
        return;
    }
    QList<QWidget*> skinned;
    if (m_skinDialogs) {
        // A sheet on the window itself is inherited by its descendants and by dialogs parented to
        // it.
        skinned.append(&window);
    } else {
        // Each control gets the sheet of its own: dialogs opened over the window inherit none.
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow()) {
                skinned.append(child);
            }
        }
    }
    if (m_options & FusionBase) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            fusion->setParent(&window); // lives as long as the widgets that draw with it
            window.setStyle(fusion);
            // Each descendant is set one by one, because a widget's style does not pass to its
            // children; widgets created later keep their own style.
            for (QWidget* widget : window.findChildren<QWidget*>()) {
                widget->setStyle(fusion);
            }
        }
    }
    for (QWidget* widget : skinned) {
        widget->setStyleSheet(m_styleSheet);
    }
}

} // namespace Brindlecue
