#include "core/object/ObjectLog.h"

#include <atomic>

namespace mireo {

namespace {

std::atomic<ObjectLogWriter> installedWriter{nullptr};

}  // namespace

ObjectLogWriter SetObjectLogWriter(ObjectLogWriter writer)
{
    return installedWriter.exchange(writer);
}

void WriteObjectLog(const char* text)
{
    if (const ObjectLogWriter writer = installedWriter.load()) {
        writer(text);
    }
}

}  // namespace mireo
