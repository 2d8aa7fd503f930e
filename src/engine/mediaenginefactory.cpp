#include "mediaenginefactory.h"

#include "splice/spliceengine.h"

namespace Brindlecue {

std::unique_ptr<MediaEngine> createMediaEngine(std::shared_ptr<RealtimeScheduler> realtime) {
    return std::make_unique<Splice::SpliceEngine>(std::move(realtime));
}

} // namespace Brindlecue
