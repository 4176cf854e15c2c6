#pragma once

// Latency in samples that each oversampling choice (Off, 2x, 4x, 8x) reports
// to a host, whatever the rate and block size. The filter designs fix them,
// so a change here changes every saved session's alignment.
inline constexpr int recordedLatency[] { 0, 49, 61, 65 };
