#pragma once
// Owns a reply or error that xcb hands out (allocated with malloc, freed with free).

#include <cstdlib>
#include <memory>

namespace Brindlecue {

struct XcbFree {
    // xcb's replies come from malloc; free is their only release.
    void operator()(void* pointer) const {
        std::free(pointer); // NOLINT(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
    }
};

template <class T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace Brindlecue
