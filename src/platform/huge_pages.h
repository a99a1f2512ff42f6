#pragma once
// Advice to the system that a large block be backed by huge pages. With
// transparent huge pages in "madvise" mode (Debian's default), a fresh zeroed
// block of a hundred megabytes then costs a few dozen page faults instead of
// tens of thousands; on a virtual machine each fault is dear. Only advice:
// nothing changes where the system does not take it. Small blocks are left
// alone.

#include <cstddef>

void AdviseHugePages(void* block, size_t bytes);

// A block of `bytes` zero bytes, nullptr when there is no memory. A large
// one comes straight from the system as untouched zero pages, huge pages
// advised: a block the heap hands back (the C library serves large blocks
// from its heap once blocks that large were freed) would first be cleared
// by the allocating thread alone, page fault by page fault, before the
// threads that fill it even start. Free it with FreeZeroedBlock and the
// same size.
void* AllocateZeroedBlock(size_t bytes);
void FreeZeroedBlock(void* block, size_t bytes) noexcept;
