/*
 * Holds the user's preferences: the intro options, the keep folder and mode, the file types, the
 * "only not heard" flag and three hot keys. restore reads each key with a default, clamps numbers
 * into range, then emits every change signal once, whether the value changed or not. Each setter
 * compares with the current value and does nothing when they are equal. Otherwise it updates the
 * value, emits its signal and writes the key. Flags are stored as "1" and "0".
 */
#include "preferences.h"

#include "core/settingsstore.h"

#include <algorithm>

namespace Brindlecue {

namespace {

constexpr char DefaultKeepHotKey[] = "Ctrl+Shift+K";
constexpr char DefaultUndoHotKey[] = "Ctrl+Shift+U";
constexpr char DefaultPlayOnHotKey[] = "Ctrl+Shift+P";
// Upper bound on the intro fade in milliseconds; restore and setIntro both clamp the fade to
// 0..50.
constexpr int LongestFadeMs = 50;

// The stored name for each start point; Beginning, and any value outside the cases, falls through
// to "beginning".
const char* startName(IntroOptions::StartPoint start) {
    switch (start) {
    case IntroOptions::StartPoint::AfterSilence:
        return "silence";
    case IntroOptions::StartPoint::AtSeconds:
        return "seconds";
    case IntroOptions::StartPoint::AtPercent:
        return "percent";
    case IntroOptions::StartPoint::AtHook:
        return "hook";
    case IntroOptions::StartPoint::Beginning:
        break;
    }
    return "beginning";
}

// The reverse of startName; an empty, unknown or differently cased name gives Beginning.
IntroOptions::StartPoint startPoint(const QString& name) {
    if (name == QLatin1String("silence")) {
        return IntroOptions::StartPoint::AfterSilence;
    }
    if (name == QLatin1String("seconds")) {
        return IntroOptions::StartPoint::AtSeconds;
    }
    if (name == QLatin1String("percent")) {
        return IntroOptions::StartPoint::AtPercent;
    }
    if (name == QLatin1String("hook")) {
        return IntroOptions::StartPoint::AtHook;
    }
    return IntroOptions::StartPoint::Beginning;
}

// Text that does not parse gives `fallback` unclamped, and a parsed value is clamped: "80" for the
// fade gives 50, "abc" gives 5, and "-3" for seconds gives 0.
double number(const QString& text, double fallback, double low, double high) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::clamp(value, low, high) : fallback;
}

QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The hot keys start at their defaults; the other values are set from the settings by restore.
Preferences::Preferences(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_keepHotKey(QLatin1String(DefaultKeepHotKey))
    , m_undoHotKey(QLatin1String(DefaultUndoHotKey))
    , m_playOnHotKey(QLatin1String(DefaultPlayOnHotKey)) {}

void Preferences::restore() {
    const auto read = [this](const char* key, const QString& fallback) {
        return m_settings.read(QLatin1String(key), fallback);
    };
    IntroOptions intro;
    intro.start = startPoint(read(PreferenceKeys::IntroStart, QString()));
    intro.startSeconds = number(read(PreferenceKeys::IntroStartSeconds, QString()), 0.0, 0.0, 86400.0);
    intro.startPercent = number(read(PreferenceKeys::IntroStartPercent, QString()), 0.0, 0.0, 100.0);
    intro.fadeMs =
        static_cast<int>(number(read(PreferenceKeys::IntroFade, QStringLiteral("5")), 5, 0, LongestFadeMs));
    // Only the exact text "1" reads as true; any other stored text reads as false.
    intro.levelMatching = read(PreferenceKeys::LevelMatching, QStringLiteral("0")) == QLatin1String("1");
    m_intro = intro;
    m_keepFolder = read(PreferenceKeys::KeepFolder, QString());
    m_keepByCopying = read(PreferenceKeys::KeepByCopying, QStringLiteral("0")) == QLatin1String("1");
    // Stored file types that fail to parse leave the current types as they are.
    if (const auto parsed = FileTypes::parse(read(PreferenceKeys::FileTypes, QStringLiteral("mp3")));
        parsed.types) {
        m_fileTypes = *parsed.types;
    }
    m_onlyNotHeard = read(PreferenceKeys::OnlyNotHeard, QStringLiteral("0")) == QLatin1String("1");
    m_keepHotKey = read(PreferenceKeys::KeepHotKey, QLatin1String(DefaultKeepHotKey));
    m_undoHotKey = read(PreferenceKeys::UndoHotKey, QLatin1String(DefaultUndoHotKey));
    m_playOnHotKey = read(PreferenceKeys::PlayOnHotKey, QLatin1String(DefaultPlayOnHotKey));
    // The signals go out only after every member is set, so a receiver of any of them sees the
    // whole restored state.
    emit introChanged(m_intro);
    emit keepChanged();
    emit fileTypesChanged(m_fileTypes);
    emit onlyNotHeardChanged(m_onlyNotHeard);
    emit hotKeysChanged();
}

void Preferences::store(const char* key, const QString& value) {
    m_settings.write(QLatin1String(key), value);
}

void Preferences::setIntro(const IntroOptions& options) {
    IntroOptions taken = options;
    // Clamping comes before the comparison, so asking for a fade of 80 when 50 is current changes
    // nothing and writes nothing.
    taken.startSeconds = std::clamp(taken.startSeconds, 0.0, 86400.0);
    taken.startPercent = std::clamp(taken.startPercent, 0.0, 100.0);
    taken.fadeMs = std::clamp(taken.fadeMs, 0, LongestFadeMs);
    if (taken == m_intro) {
        return;
    }
    m_intro = taken;
    // The signal goes out before the keys are written, and all five intro keys are written, even
    // those that did not change.
    emit introChanged(m_intro);
    store(PreferenceKeys::IntroStart, QLatin1String(startName(taken.start)));
    store(PreferenceKeys::IntroStartSeconds, QString::number(taken.startSeconds));
    store(PreferenceKeys::IntroStartPercent, QString::number(taken.startPercent));
    store(PreferenceKeys::IntroFade, QString::number(taken.fadeMs));
    store(PreferenceKeys::LevelMatching, flag(taken.levelMatching));
}

void Preferences::setKeepFolder(const QString& folder) {
    if (folder == m_keepFolder) {
        return;
    }
    m_keepFolder = folder;
    emit keepChanged();
    store(PreferenceKeys::KeepFolder, folder);
}

void Preferences::setKeepByCopying(bool copy) {
    if (copy == m_keepByCopying) {
        return;
    }
    m_keepByCopying = copy;
    emit keepChanged();
    store(PreferenceKeys::KeepByCopying, flag(copy));
}

// Returns the parser's reason when the text is refused; returns empty both when the types changed
// and when they were the same.
QString Preferences::setFileTypes(const QString& text) {
    const auto parsed = FileTypes::parse(text);
    if (!parsed.types) {
        return parsed.why;
    }
    if (*parsed.types == m_fileTypes) {
        return {};
    }
    m_fileTypes = *parsed.types;
    emit fileTypesChanged(m_fileTypes);
    store(PreferenceKeys::FileTypes, m_fileTypes.text());
    return {};
}

void Preferences::setOnlyNotHeard(bool only) {
    if (only == m_onlyNotHeard) {
        return;
    }
    m_onlyNotHeard = only;
    emit onlyNotHeardChanged(only);
    store(PreferenceKeys::OnlyNotHeard, flag(only));
}

// The three hot-key setters store the text as given, with no check of the key sequence.
void Preferences::setKeepHotKey(const QString& keys) {
    if (keys == m_keepHotKey) {
        return;
    }
    m_keepHotKey = keys;
    emit hotKeysChanged();
    store(PreferenceKeys::KeepHotKey, keys);
}

void Preferences::setUndoHotKey(const QString& keys) {
    if (keys == m_undoHotKey) {
        return;
    }
    m_undoHotKey = keys;
    emit hotKeysChanged();
    store(PreferenceKeys::UndoHotKey, keys);
}

void Preferences::setPlayOnHotKey(const QString& keys) {
    if (keys == m_playOnHotKey) {
        return;
    }
    m_playOnHotKey = keys;
    emit hotKeysChanged();
    store(PreferenceKeys::PlayOnHotKey, keys);
}

} // namespace Brindlecue
