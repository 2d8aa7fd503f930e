#include "backgroundthreads.h"

#include <memory>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Low enough that the sound's threads and the intros' decoding (at 0) come first on a busy
// machine (a tenth of the share of a thread at 0), high enough that an overview still comes in
// a few seconds there. Never raised again: the thread ends with its work.
constexpr int LowPriority = 10;

struct LowPool {
    GstTaskPool parent;
};
struct LowPoolClass {
    GstTaskPoolClass parent;
};

// NOLINTNEXTLINE: GObject's type boilerplate
G_DEFINE_TYPE(LowPool, low_pool, GST_TYPE_TASK_POOL)

void prepare(GstTaskPool*, GError**) {}
void cleanup(GstTaskPool*) {}

gpointer push(GstTaskPool*, GstTaskPoolFunction function, gpointer data, GError**) {
    auto thread = std::make_unique<std::thread>([function, data] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), LowPriority);
        function(data);
    });
    return thread.release(); // join() takes it back
}

void join(GstTaskPool*, gpointer id) {
    const std::unique_ptr<std::thread> thread(static_cast<std::thread*>(id));
    thread->join();
}

void low_pool_class_init(LowPoolClass* type) {
    GstTaskPoolClass* pool = GST_TASK_POOL_CLASS(type);
    pool->prepare = &prepare;
    pool->cleanup = &cleanup;
    pool->push = &push;
    pool->join = &join;
}

void low_pool_init(LowPool*) {}

GstBusSyncReply adopt(GstBus*, GstMessage* message, gpointer pool) {
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS) {
        return GST_BUS_PASS;
    }
    GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
    GstElement* owner = nullptr;
    gst_message_parse_stream_status(message, &type, &owner);
    const GValue* task = gst_message_get_stream_status_object(message);
    if (type == GST_STREAM_STATUS_TYPE_CREATE && task != nullptr && G_VALUE_HOLDS(task, GST_TYPE_TASK)) {
        gst_task_set_pool(GST_TASK(g_value_get_object(task)), GST_TASK_POOL(pool));
    }
    return GST_BUS_PASS;
}

} // namespace

namespace Brindlecue::Splice::BackgroundThreads {

GstTaskPool* newPool() {
    return GST_TASK_POOL(gst_object_ref_sink(g_object_new(low_pool_get_type(), nullptr)));
}

void adoptTasks(GstBus* bus, GstTaskPool* pool) {
    gst_bus_set_sync_handler(bus, &adopt, gst_object_ref(pool),
                             [](gpointer held) { gst_object_unref(held); });
}

} // namespace Brindlecue::Splice::BackgroundThreads
