#pragma once
// Records which transport command ran, in order; a command named in `failing` throws, as a
// failing command would.

#include "core/apperror.h"
#include "core/audition/transportcommands.h"

#include <QStringList>

namespace Brindlecue::Testing {

class RecordingCommands : public TransportCommands {
public:
    void startStop() override { record(QStringLiteral("startStop")); }
    void pauseResume() override { record(QStringLiteral("pauseResume")); }
    void next() override { record(QStringLiteral("next")); }
    void previous() override { record(QStringLiteral("previous")); }
    void setVolume(int position) override { record(QStringLiteral("setVolume %1").arg(position)); }

    QStringList ran;
    QString failing;

private:
    void record(const QString& command) {
        ran << command;
        if (command == failing) {
            throw AppError(QStringLiteral("Overflow"));
        }
    }
};

} // namespace Brindlecue::Testing
