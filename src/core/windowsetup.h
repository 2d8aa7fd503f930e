#pragma once
// What start-up asks of the window: the steps of the window's load that belong to the look
// of the window rather than to the program's state. The window implements it; each call may
// throw AppError, which start-up reports at the step's number.

#include <QString>

namespace Brindlecue {

class EntryListModel;

class WindowSetup {
public:
    virtual ~WindowSetup() = default;

    // Step 100: the skin, when its file is there.
    virtual void applySkin() = 0;
    // Step 102: the window's caption and icon, and the application's title.
    virtual void setCaptionAndIcon() = 0;
    // Step 106: the window's custom pointer image from a pointer file.
    virtual void setCustomPointer(const QString& cursorFile) = 0;
    // Steps 132, 138 and 140: a column's width in twips.
    virtual void setColumnWidth(const EntryListModel& list, int column, int twips) = 0;
};

} // namespace Brindlecue
