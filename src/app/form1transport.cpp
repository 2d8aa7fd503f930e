#include "form1transport.h"

#include "app/form1.h"
#include "core/audition/clsmusic.h"
#include "playback/introclock.h"
#include "core/lists/entrylistmodel.h"

#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace Brindlecue {

Form1Transport::Form1Transport(Form1& form)
    : PlaybackStatusSource(&form)
    , m_form(form) {
    // Anything that may change what the desktop shows; readers send only real changes.
    const auto changedLater = [this] { QTimer::singleShot(0, this, &PlaybackStatusSource::changed); };
    for (QPushButton* button : {form.PushButton1, form.PushButton4, form.PushButton6, form.PushButton7}) {
        connect(button, &QPushButton::clicked, this, changedLater);
    }
    connect(form.Slider1, &QSlider::valueChanged, this, &PlaybackStatusSource::changed);
    connect(form.ListView2, &EntryListModel::selectionChanged, this, &PlaybackStatusSource::changed);
    connect(form.tmrTimer, &QTimer::timeout, this, &PlaybackStatusSource::changed);
    if (form.introClock != nullptr) {
        connect(form.introClock, &IntroClock::markReached, this, changedLater);
    }
}

// A command is a press of its button: it runs exactly what the button runs, messages
// included, and the button's click brings what the desktop shows up to date.
void Form1Transport::startStop() {
    m_form.PushButton1->click();
}

void Form1Transport::pauseResume() {
    m_form.PushButton4->click();
}

void Form1Transport::next() {
    m_form.PushButton7->click();
}

void Form1Transport::previous() {
    m_form.PushButton6->click();
}

void Form1Transport::setVolume(int position) {
    m_form.Slider1->setValue(position);
}

PlaybackStatusSource::Status Form1Transport::status() const {
    if (!m_form.IsPlaying) {
        return Status::Stopped;
    }
    return m_form.PushButton4->text() == QLatin1String("Resume (Ctrl+Shift+C)") ? Status::Paused
                                                                                : Status::Playing;
}

// The current entry of playback is the play list's selected entry.
QString Form1Transport::currentPath() const {
    const qsizetype position = m_form.ListView2->selectedPosition();
    return position > 0 ? m_form.ListView2->text(position) : QString();
}

double Form1Transport::lengthSeconds() const {
    return m_form.Player ? m_form.Player->duration() : 0.0;
}

double Form1Transport::positionSeconds() const {
    return m_form.Player ? m_form.Player->Position() : 0.0;
}

int Form1Transport::volume() const {
    return m_form.Slider1->value();
}

} // namespace Brindlecue
