// Auditions the given MP3 files in order with a 1-second intro through the window's own
// Start command and the default audio output, then ends; for bench/intro-timeline.
//   intro_probe FILE...

#include "app/form1.h"
#include "core/settingsstore.h"
#include "platform/desktopurlopener.h"
#include "core/prompts.h"
#include "core/audition/clsmusic.h"
#include "core/lists/entrylistmodel.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

using namespace Brindlecue;

namespace {

// Any box the program shows is printed, so a broken run is seen in the benchmark's output.
class PrintingPrompts : public Prompts {
public:
    void message(const QString&, const QString& text, Icon) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
    Answer askYesNo(const QString&, const QString&) override { return Answer::No; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList files = QApplication::arguments().mid(1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: intro_probe FILE...\n");
        return 2;
    }
    PrintingPrompts prompts;
    DesktopUrlOpener opener;
    SettingsStore settings;
    settings.write(QLatin1String(SettingsKeys::Text1), QStringLiteral("1"));
    Form1 form({prompts, opener, settings, [] { return 0.5; }, QApplication::applicationDirPath()});
    form.Form_Load();
    form.Option2->setChecked(true);
    form.ListView1->addAll(files);
    form.ListView2->addAll(files);
    form.ListView2->select(1);
    form.KeepSelection = true;
    form.show();

    // When the list wraps around to the first file, the last intro has ended.
    bool lastStarted = false;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString playing = form.Player->fileName();
        if (playing == files.last()) {
            lastStarted = true;
        } else if (lastStarted && playing == files.first()) {
            form.PushButton1_Click();
            QApplication::quit();
        }
    });
    watch.start(1);
    QTimer::singleShot(0, &form, [&] { form.PushButton1_Click(); });
    return QApplication::exec();
}
