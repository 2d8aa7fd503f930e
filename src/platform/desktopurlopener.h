#pragma once
// Opens addresses with the desktop's default program (QDesktopServices), never a shell.

#include "core/urlopener.h"

namespace Brindlecue {

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace Brindlecue
