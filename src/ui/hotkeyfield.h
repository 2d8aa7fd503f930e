#pragma once
// A field that takes a global hot key as the user presses it. Only a combination with Ctrl,
// Alt or Super is taken (HotKeyRule); another key leaves the field as it was and says why.
// Escape leaves it as it was too and goes to the dialog (which closes); Backspace or Delete
// empties it (no hot key); Tab moves on as in any field.

#include <QKeySequence>
#include <QLineEdit>

namespace Brindlecue {

class HotKeyField : public QLineEdit {
    Q_OBJECT
public:
    explicit HotKeyField(QWidget* parent = nullptr);

    const QKeySequence& combination() const { return m_combination; }
    // Shows `combination`; nothing is announced.
    void setCombination(const QKeySequence& combination);

signals:
    // The user chose this combination (empty: none).
    void chosen(const QKeySequence& combination);
    // The user pressed a key that cannot be a hot key; `why` says so.
    void refused(const QString& why);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QKeySequence m_combination;
};

} // namespace Brindlecue
