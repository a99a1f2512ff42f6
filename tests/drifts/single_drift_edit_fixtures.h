#pragma once
// Single-drift files for the editor tests: valid Jupiter drifts that differ
// in their longitude, written into a temporary file.

#include "records/single_drift_file.h"

#include <QFile>
#include <QString>

#include <vector>

namespace sdedit {

constexpr double kJd = 2455000.5;

// A valid Jupiter drift "RP SPOT" in the South Equatorial Belt (system 2).
inline TClassClipboardDriftData Drift(double l0, bool withLat = true, const QString& description = "spot") {
  TClassClipboardDriftData d(_Jupiter);
  if (withLat)
    d.setDrift(QStringLiteral("RP SPOT  "), QStringLiteral("E1"), kJd + 0.25, kJd - 10, kJd + 10, l0, -0.5, 2, true,
               kJd + 0.25, kJd - 10, kJd + 10, -21.0, 0.001, 0.5, 0.01, 0.4, 0.002, description, 12, 11);
  else
    d.setLongDrift(QStringLiteral("RP SPOT  "), QStringLiteral("E1"), kJd + 0.25, kJd - 10, kJd + 10, l0, -0.5, 2, 0.5,
                   0.01, description, 12);
  return d;
}

inline bool WriteDrifts(const QString& name, std::vector<TClassClipboardDriftData> drifts) {
  QFile::remove(name);
  TClassSingleDriftFile file(_Jupiter, name, false, true);
  if (!file.OpenSingleDriftFileForWrite()) return false;
  for (auto& d : drifts)
    if (!file.AppendSingleDriftRecord(d)) return false;
  file.SetChangedFlag(true);
  return file.CloseSingleDriftFile();
}

inline std::vector<TClassClipboardDriftData> ReadDrifts(const QString& name) {
  std::vector<TClassClipboardDriftData> out;
  TClassSingleDriftFile file(_Jupiter, name, true, false);
  if (!file.OpenSingleDriftFileForRead()) return out;
  for (int i = 0; i < file.GetLength(); ++i) {
    auto r = file.GetSingleDriftRecord(i);
    if (r) out.push_back(*r);
  }
  file.CloseSingleDriftFile();
  return out;
}

}  // namespace sdedit
