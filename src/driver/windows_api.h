// The Windows API, as every Windows-only part of the driver, its front ends and its tests take it:
// without the min and max macros and the rarely used parts. Include it only under _WIN32.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
