/*
 * Chooses the engine of this build: each call makes a new splice engine.
 */
#include "mediaenginefactory.h"

#include "splice/spliceengine.h"

namespace Brindlecue {

std::unique_ptr<MediaEngine> createMediaEngine() {
    return std::make_unique<Splice::SpliceEngine>();
}

} // namespace Brindlecue
