// The exception log writes one block each time a handler of the program takes
// an exception, also when the handler ignores it. The C++ run time calls
// __cxa_begin_catch as a handler starts and __cxa_end_catch as it ends; the
// program's own code is linked against the two routines below (hidden, so
// libraries keep the run time's), which tell the log and pass on to the run
// time's own routines.
//
// This file is kept out of unity builds and includes nothing that declares
// the run time's routines (Qt and the standard headers do).

#include "data/ExceptionCatchHookCalls.h"

#include <dlfcn.h>

namespace {

using BeginCatch = void* (*)(void*);
using EndCatch = void (*)();

BeginCatch runtimeBeginCatch()
{
    static const auto fn = reinterpret_cast<BeginCatch>(::dlsym(RTLD_NEXT, "__cxa_begin_catch"));
    return fn;
}

EndCatch runtimeEndCatch()
{
    static const auto fn = reinterpret_cast<EndCatch>(::dlsym(RTLD_NEXT, "__cxa_end_catch"));
    return fn;
}

} // namespace

extern "C" {

__attribute__((visibility("hidden"))) void* __cxa_begin_catch(void* header) noexcept
{
    void* object = runtimeBeginCatch()(header);
    data::exceptionHandlerStarted();
    return object;
}

__attribute__((visibility("hidden"))) void __cxa_end_catch()
{
    data::exceptionHandlerEnded();
    runtimeEndCatch()();
}

} // extern "C"
