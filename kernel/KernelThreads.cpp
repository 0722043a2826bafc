// Worker threads and the network role: the active engine cloned once per
// worker behind the Distributed Ray Tracer.

#include <cstdio>

#include "core/foundation/Thread.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/RayTracer.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

constexpr const char kDistributedRayTracer[] = "Distributed Ray Tracer";
// Upper bound of the workers one render clones: a count read from a file
// must not make the kernel clone engines without end.
constexpr int32_t kMaxWorkerThreads = 1024;

enum class NetworkRole { Unchanged, None, Server, Client };

bool IsDistributed(const Object& engine)
{
    return engine.GetClassName() == kDistributedRayTracer;
}

uint32_t RenderModeOf(Object& engine)
{
    return engine.GetKind() == KindRayTracer ? static_cast<RayTracer&>(engine).GetThreadingMode() : 0;
}

// The worker count a Distributed Ray Tracer reports; 1 when it reports none.
int32_t WorkerCount(Object& distributed)
{
    Variant threads;
    if (distributed.GetParameter(String("Threads"), threads, nullptr) &&
        threads.GetKind() == VariantKind::Integer) {
        return threads.IntegerValue();
    }
    return 1;
}

// Sets the role's parameters in order, each only when the one before was
// taken; answers whether all were taken.
bool SetNetworkRole(Object& distributed, NetworkRole role, bool pureServer, int32_t port, const String& host)
{
    auto set = [&distributed](const char* name, const Variant& value) {
        return distributed.SetParameter(String(name), value, nullptr);
    };
    switch (role) {
    case NetworkRole::Server:
        return set("Listening Port", Variant::FromInteger(port)) &&
               set("Network Mode", Variant::FromText(pureServer ? "Pure Server" : "Server"));
    case NetworkRole::Client:
        return set("Host", Variant::FromString(host)) && set("Listening Port", Variant::FromInteger(port)) &&
               set("Network Mode", Variant::FromText("Client"));
    case NetworkRole::None: return set("Network Mode", Variant::FromText("None"));
    default: return false;
    }
}

}  // namespace

void Kernel::EnsureActiveRayTracer()
{
    if (!activeRayTracer && rayTracers.Count() != 0) {
        activeRayTracer = rayTracers[0];
    }
}

bool Kernel::ConfigureThreads(int32_t threadCount, bool networkOn, bool pureServer, int32_t port,
                              const String& host, bool quiet)
{
    NetworkRole role = NetworkRole::Unchanged;
    if (networkOn) {
        role = port == 0 ? NetworkRole::None : host.IsEmpty() ? NetworkRole::Server : NetworkRole::Client;
    }
    if (threadCount == 0 || threadCount < -1) {
        threadCount = int32_t(GetProcessorCount());
    }
    if (threadCount > kMaxWorkerThreads) {
        threadCount = kMaxWorkerThreads;
    }
    if (!activeRayTracer) {
        return false;
    }

    ObjectRef base;
    int32_t currentWorkers = 1;
    if (IsDistributed(*activeRayTracer)) {
        for (const ObjectRef& slot : rayTracers) {
            if (slot && !IsDistributed(*slot)) {
                base = slot;
                break;
            }
        }
        if (!base) {
            return false;
        }
        currentWorkers = WorkerCount(*activeRayTracer);
    } else {
        base = activeRayTracer;
    }
    if ((threadCount == -1 || threadCount == currentWorkers) && !networkOn) {
        return true;
    }

    const uint32_t mode = RenderModeOf(*base);
    if (mode == 0 || (mode == 1 && !networkOn)) {
        if (!quiet) {
            GetLogStream()
                .WriteText("Warning: Multithreading is not supported by ")
                .WriteText(base->GetClassName().GetText())
                .WriteText(" - switching to single thread.\n");
        }
        activeRayTracer = base;
        return true;
    }
    const int32_t workerCount = threadCount == -1 ? currentWorkers : threadCount;
    const uint32_t workers = workerCount > 0 ? uint32_t(workerCount) : 0;

    ObjectRef distributed;
    if (IsDistributed(*activeRayTracer)) {
        activeRayTracer->Clone(distributed);
    } else {
        ModuleRegistry& registry = GetModuleRegistry();
        distributed.InitNew(
            registry.CreateObject(registry.FindClass(String(kDistributedRayTracer), KindRayTracer)));
    }
    if (!distributed) {
        return false;
    }

    rayTracers.Destroy();
    activeRayTracer.Release();
    for (uint32_t i = 0; i < workers; ++i) {
        ObjectRef worker;
        base->Clone(worker);
        if (!worker) {
            continue;
        }
        worker->SetName(String("#").AppendUnsigned(i));
        rayTracers.Append(worker);
        EnsureActiveRayTracer();
    }
    rayTracers.Append(distributed);
    EnsureActiveRayTracer();
    activeRayTracer = distributed;

    const bool roleTaken = networkOn && SetNetworkRole(*distributed, role, pureServer, port, host);

    char fill[64];
    std::snprintf(fill, sizeof fill, "Fill %u %p", workers, static_cast<void*>(this));
    if (!distributed->Message(String(fill), nullptr)) {
        rayTracers.Destroy();
        activeRayTracer.Release();
        rayTracers.Append(base);
        EnsureActiveRayTracer();
        activeRayTracer = base;
        return true;
    }
    if (!quiet) {
        LogStream& log = GetLogStream();
        log.WriteText("Using ")
            .WriteUnsigned(workers)
            .WriteText(" worker threads of ")
            .WriteText(base->GetClassName().GetText())
            .WriteText(" - ");
        if (roleTaken && role == NetworkRole::Server) {
            log.WriteText("network in server mode (port:").WriteInteger(port).WriteText(")\n");
        } else if (roleTaken && role == NetworkRole::Client) {
            log.WriteText("network in client mode (host:").WriteText(host.GetText()).WriteText(")\n");
        } else if (roleTaken && role == NetworkRole::None) {
            log.WriteText("no networking\n");
        } else {
            log.WriteText("networking unchanged\n");
        }
    }
    return true;
}

}  // namespace mireo
