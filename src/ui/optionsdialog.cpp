/*
 * Builds the options dialog from three group boxes and keeps each control in step with the
 * preferences in both directions. refresh copies the preferences into the controls with m_showing
 * set, so the toggled and valueChanged signals this raises are not stored back. It runs at
 * construction and whenever the preferences emit keepChanged. A user change goes the other way at
 * once: takeIntro rebuilds the whole intro choice from its controls, and the check boxes and
 * hot-key fields each store their own value. Every write goes through storing, so a failure is
 * reported to the messenger instead of leaving the slot.
 */
#include "optionsdialog.h"

#include "core/appcore.h"
#include "core/apperror.h"
#include "core/commandqueue.h"
#include "core/messenger.h"
#include "core/preferences.h"
#include "ui/hotkeyfield.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Brindlecue {

namespace {

// A change that cannot be stored is told once, then on the status line.
template <class F> void storing(Messenger& messenger, F&& change) {
    // Any exception is caught, not only AppError, and its description is passed on with "option"
    // as the subject.
    try {
        change();
    } catch (...) {
        messenger.problem(QStringLiteral("option"), currentFailureDescription());
    }
}

} // namespace

OptionsDialog::OptionsDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core) {
    setWindowTitle(QStringLiteral("Intro options"));
    setObjectName(QStringLiteral("OptionsDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(introPart());
    layout->addWidget(sortingPart());
    layout->addWidget(keysPart());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // refresh reads controls the three parts create, so it can only run after all of them exist.
    refresh();
    // The dialog also follows changes made elsewhere, by resetting every control whenever
    // keepChanged is emitted.
    connect(&core.preferences(), &Preferences::keepChanged, this, &OptionsDialog::refresh);
}

QWidget* OptionsDialog::introPart() {
    auto* box = new QGroupBox(QStringLiteral("Each intro"), this);
    auto* layout = new QFormLayout(box);
    // The button group makes the five start choices exclusive: checking one unchecks the rest.
    m_start = new QButtonGroup(box);
    m_fromBeginning = new QRadioButton(QStringLiteral("Starts where the file starts"), box);
    m_afterSilence =
        new QRadioButton(QStringLiteral("Starts where the music starts (after the leading silence)"), box);
    m_atSeconds = new QRadioButton(QStringLiteral("Starts at"), box);
    m_atPercent = new QRadioButton(QStringLiteral("Starts at"), box);
    m_atHook = new QRadioButton(QStringLiteral("Starts at the hook (the part the song repeats most)"), box);
    m_seconds = new QDoubleSpinBox(box);
    // Seconds run from 0 to 3600 in tenths, and the percent below from 0 to 99 in whole steps.
    m_seconds->setRange(0.0, 3600.0);
    m_seconds->setDecimals(1);
    m_seconds->setSuffix(QStringLiteral(" s into the file"));
    m_seconds->setAccessibleName(QStringLiteral("Start seconds"));
    m_percent = new QDoubleSpinBox(box);
    m_percent->setRange(0.0, 99.0);
    m_percent->setDecimals(0);
    m_percent->setSuffix(QStringLiteral(" % of the file"));
    m_percent->setAccessibleName(QStringLiteral("Start percent"));
    m_atSeconds->setAccessibleName(QStringLiteral("Starts at a number of seconds"));
    m_atPercent->setAccessibleName(QStringLiteral("Starts at a share of the file"));
    for (QRadioButton* start : {m_fromBeginning, m_afterSilence, m_atSeconds, m_atPercent, m_atHook}) {
        m_start->addButton(start);
        // Switching choices toggles two buttons, one off and one on. Only the one turned on calls
        // takeIntro, so each switch stores once.
        connect(start, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                takeIntro();
            }
        });
    }
    layout->addRow(m_fromBeginning);
    layout->addRow(m_afterSilence);
    // Seconds and percent sit beside their radio buttons, but takeIntro stores both values
    // whichever start is chosen.
    layout->addRow(m_atSeconds, m_seconds);
    layout->addRow(m_atPercent, m_percent);
    layout->addRow(m_atHook);
    m_fade = new QSpinBox(box);
    m_fade->setRange(0, 50);
    m_fade->setSuffix(QStringLiteral(" ms"));
    // At 0 the box shows this text instead of the number.
    m_fade->setSpecialValueText(QStringLiteral("none (hard cuts)"));
    m_fade->setAccessibleName(QStringLiteral("Fade at each cut"));
    layout->addRow(QStringLiteral("Fade at each cut:"), m_fade);
    m_levelMatching = new QCheckBox(QStringLiteral("Bring every intro to the same loudness"), box);
    layout->addRow(m_levelMatching);
    // Every intro control feeds the same takeIntro, which stores all of them together.
    connect(m_seconds, &QDoubleSpinBox::valueChanged, this, &OptionsDialog::takeIntro);
    connect(m_percent, &QDoubleSpinBox::valueChanged, this, &OptionsDialog::takeIntro);
    connect(m_fade, &QSpinBox::valueChanged, this, &OptionsDialog::takeIntro);
    connect(m_levelMatching, &QCheckBox::toggled, this, &OptionsDialog::takeIntro);
    return box;
}

QWidget* OptionsDialog::sortingPart() {
    auto* box = new QGroupBox(QStringLiteral("Sorting a library"), this);
    auto* layout = new QFormLayout(box);
    auto* folderRow = new QHBoxLayout;
    m_keepFolder = new QLineEdit(box);
    // The folder can only be chosen through the browse box, never typed.
    m_keepFolder->setReadOnly(true);
    m_keepFolder->setAccessibleName(QStringLiteral("Keep folder"));
    auto* choose = new QPushButton(QStringLiteral("Choose\u2026"), box);
    choose->setAccessibleName(QStringLiteral("Choose the keep folder"));
    connect(choose, &QPushButton::clicked, this,
            [this] { m_core.commands().run([this] { chooseKeepFolder(); }); });
    folderRow->addWidget(m_keepFolder);
    folderRow->addWidget(choose);
    layout->addRow(QStringLiteral("Keep folder:"), folderRow);
    m_copy = new QCheckBox(QStringLiteral("Keep a copy (the file stays where it is)"), box);
    connect(m_copy, &QCheckBox::toggled, this, [this](bool copy) {
        // m_showing keeps refresh's own setChecked from storing the value it has just read.
        if (!m_showing) {
            storing(m_core.messenger(), [&] { m_core.preferences().setKeepByCopying(copy); });
        }
    });
    layout->addRow(m_copy);

    m_fileTypes = new QLineEdit(box);
    m_fileTypes->setAccessibleName(QStringLiteral("File types"));
    m_fileTypes->setToolTip(
        QStringLiteral("Separated by \";\": %1").arg(FileTypes::known().join(QLatin1Char(';'))));
    // Types are taken once editing finishes, on Enter or when focus leaves, not at each keystroke.
    connect(m_fileTypes, &QLineEdit::editingFinished, this, &OptionsDialog::takeFileTypes);
    layout->addRow(QStringLiteral("File types:"), m_fileTypes);
    m_fileTypesProblem = new QLabel(box);
    m_fileTypesProblem->setWordWrap(true);
    // Hidden until a list of types is refused.
    m_fileTypesProblem->hide();
    layout->addRow(m_fileTypesProblem);

    m_onlyNotHeard = new QCheckBox(QStringLiteral("Only files not heard yet"), box);
    connect(m_onlyNotHeard, &QCheckBox::toggled, this, [this](bool only) {
        if (!m_showing) {
            storing(m_core.messenger(), [&] { m_core.preferences().setOnlyNotHeard(only); });
        }
    });
    auto* forget = new QPushButton(QStringLiteral("Forget heard marks\u2026"), box);
    // It asks in a box: as a command, so that nothing of the audition runs inside the box.
    connect(forget, &QPushButton::clicked, this,
            [this] { m_core.commands().run([this] { m_core.forgetHeardMarks(); }); });
    auto* heardRow = new QHBoxLayout;
    heardRow->addWidget(m_onlyNotHeard);
    heardRow->addStretch();
    heardRow->addWidget(forget);
    layout->addRow(heardRow);
    return box;
}

QWidget* OptionsDialog::keysPart() {
    auto* box = new QGroupBox(QStringLiteral("Hot keys (from the next start)"), this);
    auto* layout = new QFormLayout(box);
    m_keepKey = new HotKeyField(box);
    m_keepKey->setAccessibleName(QStringLiteral("Keep hot key"));
    m_undoKey = new HotKeyField(box);
    m_undoKey->setAccessibleName(QStringLiteral("Undo hot key"));
    layout->addRow(QStringLiteral("Keep:"), m_keepKey);
    layout->addRow(QStringLiteral("Undo:"), m_undoKey);
    m_playOnKey = new HotKeyField(box);
    m_playOnKey->setAccessibleName(QStringLiteral("Play on hot key"));
    layout->addRow(QStringLiteral("Play on:"), m_playOnKey);
    m_keysProblem = new QLabel(box);
    m_keysProblem->setWordWrap(true);
    m_keysProblem->hide();
    layout->addRow(m_keysProblem);
    // take wires one hot-key field to the preferences setter passed as a member pointer. A chosen
    // combination is stored as portable text and clears any refusal on show. A refused one shows
    // its reason under the fields and stores nothing.
    const auto take = [this](HotKeyField* field, void (Preferences::*set)(const QString&)) {
        connect(field, &HotKeyField::chosen, this, [this, set](const QKeySequence& keys) {
            m_keysProblem->hide();
            storing(m_core.messenger(),
                    [&] { (m_core.preferences().*set)(keys.toString(QKeySequence::PortableText)); });
        });
        connect(field, &HotKeyField::refused, this, [this](const QString& why) {
            m_keysProblem->setText(why);
            m_keysProblem->show();
        });
    };
    take(m_keepKey, &Preferences::setKeepHotKey);
    take(m_undoKey, &Preferences::setUndoHotKey);
    take(m_playOnKey, &Preferences::setPlayOnHotKey);
    return box;
}

void OptionsDialog::refresh() {
    // Set for the whole refresh, so every slot that tests it ignores the signals the setters below
    // raise.
    m_showing = true;
    const Preferences& preferences = m_core.preferences();
    const IntroOptions& intro = preferences.intro();
    switch (intro.start) {
    case IntroOptions::StartPoint::Beginning:
        m_fromBeginning->setChecked(true);
        break;
    case IntroOptions::StartPoint::AfterSilence:
        m_afterSilence->setChecked(true);
        break;
    case IntroOptions::StartPoint::AtSeconds:
        m_atSeconds->setChecked(true);
        break;
    case IntroOptions::StartPoint::AtPercent:
        m_atPercent->setChecked(true);
        break;
    case IntroOptions::StartPoint::AtHook:
        m_atHook->setChecked(true);
        break;
    }
    // Both numbers are shown whatever the start, so switching to seconds or percent brings back
    // the last stored value.
    m_seconds->setValue(intro.startSeconds);
    m_percent->setValue(intro.startPercent);
    m_fade->setValue(intro.fadeMs);
    m_levelMatching->setChecked(intro.levelMatching);
    m_keepFolder->setText(preferences.keepFolder());
    m_copy->setChecked(preferences.keepByCopying());
    m_fileTypes->setText(preferences.fileTypes().text());
    m_onlyNotHeard->setChecked(preferences.onlyNotHeard());
    // Hot keys are kept as portable text, the same form the chosen handlers in keysPart write.
    m_keepKey->setCombination(QKeySequence::fromString(preferences.keepHotKey(), QKeySequence::PortableText));
    m_undoKey->setCombination(QKeySequence::fromString(preferences.undoHotKey(), QKeySequence::PortableText));
    m_playOnKey->setCombination(
        QKeySequence::fromString(preferences.playOnHotKey(), QKeySequence::PortableText));
    // A refusal from earlier no longer applies once the stored keys are shown again.
    m_keysProblem->hide();
    m_showing = false;
}

void OptionsDialog::takeIntro() {
    if (m_showing) {
        return;
    }
    IntroOptions intro;
    // The chain checks the buttons in turn; when none is checked the start falls back to
    // Beginning.
    intro.start = m_afterSilence->isChecked() ? IntroOptions::StartPoint::AfterSilence
                  : m_atSeconds->isChecked()  ? IntroOptions::StartPoint::AtSeconds
                  : m_atPercent->isChecked()  ? IntroOptions::StartPoint::AtPercent
                  : m_atHook->isChecked()     ? IntroOptions::StartPoint::AtHook
                                              : IntroOptions::StartPoint::Beginning;
    intro.startSeconds = m_seconds->value();
    intro.startPercent = m_percent->value();
    intro.fadeMs = m_fade->value();
    intro.levelMatching = m_levelMatching->isChecked();
    // The whole intro is written at once, so changing only the fade also rewrites the start and
    // numbers shown beside it.
    storing(m_core.messenger(), [&] { m_core.preferences().setIntro(intro); });
}

void OptionsDialog::takeFileTypes() {
    QString why;
    // setFileTypes returns why the text was refused, or an empty string when it was taken; if it
    // throws, why stays empty.
    storing(m_core.messenger(), [&] { why = m_core.preferences().setFileTypes(m_fileTypes->text()); });
    m_fileTypesProblem->setText(why);
    m_fileTypesProblem->setVisible(!why.isEmpty());
    // The field is rewritten with the types as the preferences now hold them. This also happens
    // when storing threw, which puts the stored types back in the field.
    if (why.isEmpty()) {
        m_fileTypes->setText(m_core.preferences().fileTypes().text());
    }
}

void OptionsDialog::chooseKeepFolder() {
    // The browse starts at the current keep folder, or at the home folder when none is set.
    const QString start =
        m_core.preferences().keepFolder().isEmpty() ? QDir::homePath() : m_core.preferences().keepFolder();
    const QString folder = m_core.messenger().browseForFolder(
        QStringLiteral("Please select the folder for the files you keep:"), start);
    // An empty answer stores nothing.
    if (!folder.isEmpty()) {
        storing(m_core.messenger(), [&] { m_core.preferences().setKeepFolder(folder); });
    }
}

} // namespace Brindlecue
