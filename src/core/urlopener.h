#pragma once
// Opens a web or file address in the desktop's default program, never through a shell command line.

class QUrl;

namespace Brindlecue {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Returns false when no program could be started for the address.
    virtual bool open(const QUrl& url) = 0;
};

} // namespace Brindlecue
