#pragma once
// What the drift protocols (extraction and averaging) take of the program's
// configuration: program name and version, current body, language texts and
// the date formats.

#include "records/drift_extraction_protocol.h"

class TClassConfig;

// The context reads the configuration when the protocol is composed, so the
// configuration must outlive it.
TDriftLogContext DriftLogContextOf(const TClassConfig& config, TPlanet body);
