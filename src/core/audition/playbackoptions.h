#pragma once
// The playback choices the window shows and the user changes: the order ("Play randomly" or
// "Play in order", at most one of them chosen), the intro length as typed, and the volume
// position 0..100. Each change by the user is stored at once; start-up restores them.

#include <QObject>
#include <QString>

namespace Brindlecue {

class SettingsStore;

class PlaybackOptions : public QObject {
    Q_OBJECT
public:
    explicit PlaybackOptions(SettingsStore& settings, QObject* parent = nullptr);

    bool playRandomly() const { return m_random; }
    bool playInOrder() const { return m_inOrder; }
    // Sets "Play randomly" (Option1) or "Play in order" (Option2). Choosing one takes the other
    // away and stores both ("Option1", then "Option2"); clearing one stores nothing.
    void setPlayRandomly(bool chosen);
    void setPlayInOrder(bool chosen);

    // The intro length exactly as typed; every change is stored as "Text1".
    const QString& introText() const { return m_introText; }
    void setIntroText(const QString& text);
    // The seconds each intro lasts: the typed text when it is a number of at least 1 ("1.5" or
    // "1,5" rounded to whole seconds, a half to the even one; past 32767, 32767), else the last
    // such number, else 10. Text that is not such a number is never used.
    int introSeconds() const { return m_introSeconds; }
    // What the status line says of the typed text when it is not used as it stands (not a
    // number, rounded, too long); empty when it is.
    const QString& introProblem() const { return m_introNote; }
    static constexpr int DefaultIntroSeconds = 10;
    static constexpr int LongestIntroSeconds = 32767;

    // The volume slider's position, 0..100; every change is stored as "Volume Level".
    int volume() const { return m_volume; }
    void setVolume(int position);
    // Restoring the position at start-up is not a change by the user: nothing is stored.
    void restoreVolume(int position);

signals:
    void orderChanged();
    void introTextChanged(const QString& text);
    void volumeChanged(int position);

private:
    void storeOrder();
    void takeIntroLength(const QString& text);

    SettingsStore& m_settings;
    bool m_random = false;
    bool m_inOrder = false;
    QString m_introText;
    int m_introSeconds = DefaultIntroSeconds;
    QString m_introNote;
    int m_volume = 0;
};

} // namespace Brindlecue
