/*
 * Keeps one shared set of drift tools, created empty on first use.
 */
#include "lists/ui/list_drift_tools.h"

TListDriftTools& ListDriftTools() {
  static TListDriftTools tools;
  return tools;
}
