#pragma once
// Advice to the system that a large block be backed by huge pages. With
// transparent huge pages in "madvise" mode (Debian's default), a fresh zeroed
// block of a hundred megabytes then costs a few dozen page faults instead of
// tens of thousands; on a virtual machine each fault is dear. Only advice:
// nothing changes where the system does not take it. Small blocks are left
// alone.

#include <cstddef>

void AdviseHugePages(void* block, size_t bytes);
