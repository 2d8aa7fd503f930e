#pragma once
// "Intro options": the choices beyond the designed window, in a small dialog the window opens
// (no designed control moves for them). Where each intro starts, its fades and level matching;
// the keep folder and whether keeping copies; the file types the lists take; whether only
// files not heard yet are played (and forgetting the heard marks); the hot keys of Keep, Undo
// and Play on. Every change applies at once and is stored.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace Brindlecue {

class AppCore;
class HotKeyField;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(AppCore& core, QWidget* parent = nullptr);

    // Shows what the preferences hold now.
    void refresh();

private:
    QWidget* introPart();
    QWidget* sortingPart();
    QWidget* keysPart();
    void takeIntro();
    void takeFileTypes();
    void chooseKeepFolder();

    AppCore& m_core;
    QButtonGroup* m_start = nullptr;
    QRadioButton* m_fromBeginning = nullptr;
    QRadioButton* m_afterSilence = nullptr;
    QRadioButton* m_atSeconds = nullptr;
    QRadioButton* m_atPercent = nullptr;
    QRadioButton* m_atHook = nullptr;
    QDoubleSpinBox* m_seconds = nullptr;
    QDoubleSpinBox* m_percent = nullptr;
    QSpinBox* m_fade = nullptr;
    QCheckBox* m_levelMatching = nullptr;
    QLineEdit* m_keepFolder = nullptr;
    QCheckBox* m_copy = nullptr;
    QLineEdit* m_fileTypes = nullptr;
    QLabel* m_fileTypesProblem = nullptr;
    QCheckBox* m_onlyNotHeard = nullptr;
    HotKeyField* m_keepKey = nullptr;
    HotKeyField* m_undoKey = nullptr;
    HotKeyField* m_playOnKey = nullptr;
    QLabel* m_keysProblem = nullptr;
    bool m_showing = false;
};

} // namespace Brindlecue
