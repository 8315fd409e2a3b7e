#pragma once
// Under callgrind started with --collect-atstart=no, only what a TCounted
// spans is counted: instructions per round are steadier than times on a
// shared machine.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QX_COUNT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define QX_COUNT_TOGGLE() ((void)0)
#endif

namespace qx::bench {

class TCounted {
public:
    TCounted() { QX_COUNT_TOGGLE(); }
    ~TCounted() { QX_COUNT_TOGGLE(); }
    TCounted(const TCounted &) = delete;
    TCounted &operator=(const TCounted &) = delete;
};

} // namespace qx::bench
