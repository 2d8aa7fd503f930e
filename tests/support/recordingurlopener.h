#pragma once
// Records the addresses the program asks to open, instead of starting a browser.

#include "core/urlopener.h"

#include <QList>
#include <QUrl>

namespace Brindlecue::Testing {

class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return succeeds;
    }
    QList<QUrl> opened;
    // What open() answers: false stands for a desktop with no program for the address.
    bool succeeds = true;
};

} // namespace Brindlecue::Testing
