#pragma once
// The main window: holds the controls and connects their events to the handlers.
// The work of each handler lives in its subsystem (start-up and close in app/,
// the lists in playlist/, playback settings in playback/).

#include "core/errorreport.h"
#include "core/homepage.h"
#include "playback/playbacknotices.h"
#include "playback/reservedpick.h"

#include <QCursor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace Brindlecue {

class clsMusic;
class DesktopIntegration;
class EntryListModel;
class EntryListView;
class IntroClock;
class ListCorrelation;
class Prompts;
class SettingsStore;
class Trash;
class UrlOpener;

class Form1 : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Prompts& prompts;
        UrlOpener& urlOpener;
        SettingsStore& settings;
        HomePage::RandomSource random;
        QString applicationFolder;
    };

    explicit Form1(Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: runs once, before the window is first shown.
    void Form_Load();
    // The close handler: stops playback, saves both lists and ends the program. Never refuses.
    void Form_QueryUnload();
    // Writes both lists now (the desktop session is ending).
    void saveLists();

    // Handlers of the option buttons, the intro-length box and the volume slider.
    void Option1_Click();
    void Option2_Click();
    void Text1_Change();
    void Slider1_Change();
    void Timer1_Timer();
    // "Help".
    void PushButton9_Click();

    // Rebuilds the play list from the file list and the folder list; asked for while a
    // rebuild runs, it runs once more right after it.
    void CorrelateListviewsWrapper();
    // The commands of the list buttons (their work lives in playlist/playlistcommands).
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton10_Click();
    void PushButton11_Click();
    void PushButton15_Click();
    void PushButton21_Click();

    // Runs a handler that has no error report of its own: a failure is shown, never fatal.
    void handle(const std::function<void()>& body);

    // Intro playback (the work lives in playback/). PushButton1_Click is the Start/Stop
    // command, also run by a click on a file-list entry.
    void createPlayer();
    void PlayTheFile(bool goBack, bool fromNav);
    void PushButton1_Click();
    void PushButton4_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void tmrTimer_Timer();

    // Sets an option button without the other one taking its place; true runs its click handler.
    void setOptionValue(QRadioButton* option, bool value);

    const Services& services() const { return m_services; }
    ErrorReport& errorReport() { return m_errorReport; }
    // Global hot keys and the MPRIS player.
    DesktopIntegration& desktop() { return *m_desktop; }

    // The lists: the models are the store of the entries.
    EntryListModel* ListView1 = nullptr; // file list
    EntryListModel* ListView2 = nullptr; // play list (no view)
    EntryListModel* ListView3 = nullptr; // folder list
    EntryListView* ListView1View = nullptr;
    EntryListView* ListView3View = nullptr;

    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QPushButton* PushButton8 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QPushButton* PushButton10 = nullptr;
    QPushButton* PushButton11 = nullptr;
    QPushButton* PushButton15 = nullptr;
    QPushButton* PushButton21 = nullptr;

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QSlider* Slider1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

    QTimer* tmrTimer = nullptr;
    QTimer* Timer1 = nullptr;

    // Playback state owned by the window.
    bool KeepSelection = false;
    qsizetype ClickedIndex = 0;
    bool IsPlaying = false;
    qint64 IntroEnd = 0;
    // The one player (made at start-up), the desktop's trash, the timer that ends each
    // intro on its mark, what the status line carries from one intro to the next, and
    // the random pick drawn ahead so the next file can be opened early.
    std::unique_ptr<clsMusic> Player;
    std::unique_ptr<Trash> trash;
    IntroClock* introClock = nullptr;
    PlaybackNotices playbackNotices;
    ReservedPick reservedPick;
    // The window's custom pointer image (the hand), when its file was found.
    std::optional<QCursor> customPointer;

    // The window's pointer setting: 0 default arrow, 1 arrow, 11 busy, 99 the custom image.
    // 11 doubles as the busy flag of long work (scans, rebuilds).
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int value);
    bool isBusy() const { return m_mousePointer == BusyPointer; }
    static constexpr int BusyPointer = 11;
    static constexpr int CustomPointer = 99;

    // A line under the designed controls for progress and playback news; never covers them.
    QLabel* StatusLine = nullptr;
    void showStatus(const QString& text);

signals:
    // A click on a file-list entry asks for the start/stop command (PushButton1's); the
    // clicked entry is in ClickedIndex, and KeepSelection is set.
    void startStopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectEvents();
    void connectPlayback();

    Services m_services;
    ErrorReport m_errorReport;
    bool m_closing = false;
    int m_mousePointer = 0;
    ListCorrelation* m_listCorrelation = nullptr;
    std::unique_ptr<DesktopIntegration> m_desktop;
};

} // namespace Brindlecue
