#pragma once
// Everything the running program is made of, built and wired in order: the desktop's
// services (prompts, URL opener, trash, media engine), the core, the window, and the hot keys
// and media controls. main() makes one; the benchmarks and the screenshot tool do too.

#include "core/homepage.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Brindlecue {

class AppCore;
class DesktopIntegration;
class Form1;
class Notifier;
class Prompts;
class SettingsStore;
class Trash;
class UrlOpener;

class Program {
public:
    struct Options {
        // The settings store (the user's own when null).
        SettingsStore* settings = nullptr;
        // The folder of the samples, skin and pointers.
        QString applicationFolder;
        // Message boxes and dialogs (the desktop's own when null).
        Prompts* prompts = nullptr;
        // The occasional home page's draw (seeded from the time of day when empty).
        HomePage::RandomSource random;
        // Global hot keys and the MPRIS player (off for tools that need no desktop).
        bool desktop = true;
    };

    explicit Program(Options options);
    ~Program();

    AppCore& core() { return *m_core; }
    Form1& window() { return *m_window; }

    // Start-up (the window's load), then the window shows, centred on the screen.
    void start();
    // Adds files and folders (a command line, a later start's hand-over) and starts the
    // audition when `startPlaying`; from a remote control when `remote` (messages then go to a
    // notification rather than a box). Only absolute, clean local paths and file: addresses
    // of files and folders that are there are taken; the status line notes the others.
    void open(const QStringList& given, bool startPlaying, bool remote);
    void raise();

private:
    std::unique_ptr<SettingsStore> m_ownSettings;
    std::unique_ptr<Prompts> m_ownPrompts;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<Form1> m_window;
    std::unique_ptr<DesktopIntegration> m_desktop;
};

} // namespace Brindlecue
