// The versions of the bulk line scan (plain_scan.h), one a source file;
// those for x86-64 are built there only, each with its instruction set.
#pragma once

#include "bill/plain_scan.h"

extern const PlainScanPath PortablePlainScanPath;
#if defined(__x86_64__)
extern const PlainScanPath Sse2PlainScan;
extern const PlainScanPath Avx2PlainScan;
extern const PlainScanPath Avx512PlainScan;
#endif
