#pragma once

// The function an interposed C library call passes on to: the address
// sanitizer's own wrapper where the program has one (so its checks of the
// call's buffers still apply), else the C library's.

#include <cstring>
#include <dlfcn.h>

namespace zet::durability {

template <class F> F nextCall(const char* name)
{
    char wrapped[64] = "__interceptor_";
    std::strncat(wrapped, name, sizeof wrapped - std::strlen(wrapped) - 1);
    if (void* sanitizer = ::dlsym(RTLD_DEFAULT, wrapped))
        return reinterpret_cast<F>(sanitizer);
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace zet::durability
