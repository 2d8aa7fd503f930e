#pragma once
// How the order options, the volume and the intro length are stored when the user changes them.

#include <QString>

namespace Brindlecue {

class SettingsStore;

namespace PlaybackSettings {

// "Option1" and then "Option2", each "1" when that option is chosen, else "0".
void storeOrderOptions(SettingsStore& store, bool playRandomly, bool playInOrder);
// "Volume Level": the slider position in decimal.
void storeVolume(SettingsStore& store, int sliderPosition);
// "Text1": the intro length exactly as typed.
void storeIntroLength(SettingsStore& store, const QString& text);

// "Volume Level = " followed by the slider position.
QString volumeCaption(int sliderPosition);
// The player level in hundredths of a decibel for a slider position 0..100:
// 0 is silence (-10000), 100 full level (0), v otherwise (v - 100) * 10.
int VolumeFromSlider(int sliderPosition);

} // namespace PlaybackSettings
} // namespace Brindlecue
