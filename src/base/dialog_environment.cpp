/*
 * Keeps the process-wide environment pointer in an atomic, null until set; the object pointed to
 * is not owned.
 */
#include "base/dialog_environment.h"

#include <atomic>

namespace {
std::atomic<const TDialogEnvironment*> gEnvironment{nullptr};
}

const TDialogEnvironment* TDialogEnvironment::Global() { return gEnvironment.load(); }

void TDialogEnvironment::SetGlobal(const TDialogEnvironment* environment) { gEnvironment.store(environment); }
