#pragma once
// The tag reader of this build; its pictures go to the user's picture cache.

#include "core/audition/tagreader.h"

#include <memory>

namespace Brindlecue {

std::unique_ptr<TagReader> createTagReader();

} // namespace Brindlecue
