/*
 * Records and reloads the list of shipped sample files. RecordSampleList lists the samples folder,
 * joins the full paths with the separator and stores them scrambled under the snapshot key.
 * LoadSamples unscrambles that text, adds the paths that still exist and are not listed yet, then
 * asks whether to open the folder. isRecorded tells whether a snapshot text is stored, so a caller
 * can record the list once.
 */
#include "samplefiles.h"

#include "core/apperror.h"
#include "core/applicationtitle.h"
#include "core/settingsstore.h"
#include "core/messenger.h"
#include "core/urlopener.h"
#include "core/lists/entrylistmodel.h"
#include "core/lists/pathtests.h"
#include "core/samples/textscrambling.h"

#include <QStringList>
#include <QUrl>

namespace Brindlecue {

namespace {

// Recording joins with this character and loading splits on it, so both sides must use the same
// one.
constexpr QLatin1Char Separator('|');

QString snapshotKey() {
    return QLatin1String(SettingsKeys::Snapshot);
}

} // namespace

SampleFiles::SampleFiles(SettingsStore& settings, QString applicationFolder)
    : m_settings(settings)
    , m_applicationFolder(std::move(applicationFolder)) {}

QString SampleFiles::folder() const {
    return m_applicationFolder + QStringLiteral("/Samples/");
}

bool SampleFiles::isRecorded() const {
    return !m_settings.read(snapshotKey(), QString()).isEmpty();
}

QString SampleFiles::question() {
    return QStringLiteral("Would you like this software to open the folder where these sample files are "
                          "stored (so that you can view them before working with them)?");
}

void SampleFiles::RecordSampleList() const {
    QStringList paths;
    for (const QString& name : PathTests::ListFiles(folder(), QStringLiteral("*.*"))) {
        paths.append(folder() + name);
    }
    // No files join to the empty text, which scrambles to the empty text, so isRecorded stays
    // false.
    m_settings.write(snapshotKey(), ScrambleText(paths.join(Separator), QLatin1String(SampleKey)));
}

void SampleFiles::LoadSamples(EntryListModel& list, Messenger& messenger, UrlOpener& opener) const {
    const QString plain = UnscrambleText(m_settings.read(snapshotKey(), QString()), QLatin1String(SampleKey));
    // Splitting the empty text would give one empty path, so an empty value becomes no paths at
    // all.
    const QStringList paths = plain.isEmpty() ? QStringList() : plain.split(Separator);
    for (const QString& path : paths) {
        if (PathTests::PathExists(path) && !PathTests::ListContainsText(list, path)) {
            list.add(path);
        }
    }
    // The question comes whether or not any path was added.
    if (messenger.ask(question()) != Prompts::Answer::Yes) {
        return;
    }
    if (!opener.open(QUrl::fromLocalFile(folder()))) {
        messenger.tell(QStringLiteral("The folder %1 could not be opened: no program to show folders (a file "
                                      "manager) is set up on this desktop.")
                           .arg(folder()),
                       Prompts::Icon::Warning);
    }
}

} // namespace Brindlecue
