#pragma once
// The few Windows scalar types the six libraries' C interfaces are written in.
#include <cstdint>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
// 0x00BBGGRR, as on Windows.
typedef uint32_t COLORREF;
