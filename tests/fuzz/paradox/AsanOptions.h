#pragma once

// Allocator settings for the table fuzz targets; include from one source
// file of a target only. ASAN_OPTIONS overrides them.
//
// quarantine_size_mb: ASan keeps 256 MB of freed memory out of use by
// default, so nearly every allocation lands on memory that is cold or not
// yet mapped in. An input here frees well under a megabyte: 16 MB still
// keeps what the last dozens of inputs freed away from reuse, so a
// use-after-free within an input is still caught.
//
// allocator_release_to_os_interval_ms: the default hands free pages back to
// the system every few seconds, one madvise per run of pages. Each is a TLB
// flush that reaches other CPUs (libFuzzer runs a thread of its own), and
// the next inputs fault the same pages in again.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}
