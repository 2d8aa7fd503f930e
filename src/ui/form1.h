#pragma once
// The main window: a view over the core. It builds the controls, shows the core's state
// (the transport captions, the options, the volume, the lists, the busy pointer, the status
// line) and turns clicks, keys and drops into the core's commands. It holds no state of the
// program's own: nothing it shows is read back to decide what to do.

#include "core/windowsetup.h"

#include <QCursor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;

namespace Brindlecue {

class AppCore;
class DesignedLayout;
class EntryListModel;
class EntryListView;
class ListInteraction;
class EnterClicks;
class OptionsDialog;
class OverviewStrip;

class Form1 : public QWidget, public WindowSetup {
    Q_OBJECT
public:
    explicit Form1(AppCore& core, QWidget* parent = nullptr);
    ~Form1() override;

    AppCore& core() { return m_core; }

    // The window's designed size (the controls' area and the status line): its default, and its
    // least size where the screen has room for it.
    static QSize designedSize();
    // Opens no larger than the free area of the screen (`available`).
    void fitToScreen(const QRect& available);
    // The surface the controls sit on (it scrolls when the window is smaller than they need).
    QWidget* surface() const { return m_content; }

    // The window's part of start-up.
    void applySkin() override;
    void setCaptionAndIcon() override;
    void setCustomPointer(const QString& cursorFile) override;
    void setColumnWidth(const EntryListModel& list, int column, int twips) override;

    // The window's pointer setting: 0 default arrow, 1 arrow, 11 busy, 99 the custom image. The
    // busy pointer shows while the core is busy, whatever the setting.
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int value);
    bool isBusy() const;
    static constexpr int BusyPointer = 11;
    static constexpr int CustomPointer = 99;

    EntryListView* ListView1 = nullptr; // file list
    EntryListView* ListView3 = nullptr; // folder list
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
    // A line under the designed controls for progress and playback news; never covers them.
    QLabel* StatusLine = nullptr;
    // Beside it: Play on, Keep, Undo and the intro options.
    QPushButton* PlayOnButton = nullptr;
    QPushButton* KeepButton = nullptr;
    QPushButton* UndoButton = nullptr;
    QPushButton* OptionsButton = nullptr;
    // Under them, across the window: the heard song's picture and album, and the song whole,
    // where its intro lies and where it plays.
    QLabel* Picture = nullptr;
    QLabel* Album = nullptr;
    OverviewStrip* Overview = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void bindTransport();
    void bindOptions();
    void bindLists();
    void showTransportState();
    void showOrder();
    void showVolume(int position);
    void showStatus(const QString& text);
    void showInFileList(qsizetype position);
    void showPointer();
    void showHeardSong();
    void bindMoreCommands();
    // Runs a user's command in the core's command queue.
    void command(std::function<void()> body);
    // Runs a change of an option at once; a failure is shown, never fatal.
    void change(const std::function<void()>& body);

    AppCore& m_core;
    std::unique_ptr<DesignedLayout> m_layout;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    int m_mousePointer = 0;
    std::optional<QCursor> m_customPointer;
    // Destroyed before the controls it watches (members go before the QWidget base).
    std::unique_ptr<ListInteraction> m_listInteraction;
    OptionsDialog* m_optionsDialog = nullptr;
    // The picture file shown, so that it is read once per song.
    std::optional<QString> m_shownPicture;
    EnterClicks* m_enterClicks = nullptr;
};

} // namespace Brindlecue
