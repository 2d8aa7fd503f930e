/*
 * Writes the playback choices to the settings store as text under fixed keys, and turns a slider
 * position into a caption and a player level.
 */
#include "playbacksettings.h"

#include "core/settingsstore.h"

namespace Brindlecue::PlaybackSettings {

namespace {
QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

void storeOrderOptions(SettingsStore& store, bool playRandomly, bool playInOrder) {
    // Option1 is always written before Option2.
    store.write(QLatin1String(SettingsKeys::Option1), flag(playRandomly));
    store.write(QLatin1String(SettingsKeys::Option2), flag(playInOrder));
}

void storeVolume(SettingsStore& store, int sliderPosition) {
    store.write(QLatin1String(SettingsKeys::VolumeLevel), QString::number(sliderPosition));
}

void storeIntroLength(SettingsStore& store, const QString& text) {
    store.write(QLatin1String(SettingsKeys::Text1), text);
}

QString volumeCaption(int sliderPosition) {
    return QStringLiteral("Volume Level = ") + QString::number(sliderPosition);
}

int VolumeFromSlider(int sliderPosition) {
    // Positions at the ends clamp: 0 or less is silence, and 100 or more is full level.
    if (sliderPosition <= 0) {
        return -10000;
    }
    if (sliderPosition >= 100) {
        return 0;
    }
    // For example, 50 gives (50 - 100) * 10 = -500 and 1 gives -990, so position 0 jumps from
    // there down to -10000.
    return (sliderPosition - 100) * 10;
}

} // namespace Brindlecue::PlaybackSettings
