#pragma once
// Small drifts and clipboards for the drift window tests. Each drift carries
// its number in its object code and reference longitude, so a test can tell
// which ones are left.

#include "records/drift_clipboard.h"

#include <QString>

#include <vector>

namespace driftfixtures {

enum Kind { kBoth, kLong, kLat, kNone };

inline TClassClipboardDriftData Drift(TPlanet body, Kind kind, int number, double driftPerDay = 0.25) {
  TClassClipboardDriftData d(body);
  const QString code = QStringLiteral("D%1").arg(number);
  const double l0 = number;
  if (kind == kBoth)
    d.setDrift(code, "S3", 2455000.5, 2454990.5, 2455010.5, l0, driftPerDay, 2, true, 2455000.5, 2454990.5, 2455010.5,
               -20, 0.001, 0, 0, 0, 0, "", 3, 3);
  else if (kind == kLong)
    d.setLongDrift(code, "S3", 2455000.5, 2454990.5, 2455010.5, l0, driftPerDay, 2, 0, 0, "", 3);
  else if (kind == kLat)
    d.setLatDrift(code, "S3", 2455000.5, 2454990.5, 2455010.5, -20, 0.001, 0, 0, "", 3);
  d.mData.mL0 = l0;  // kept by drifts without a longitude drift too, as their number
  return d;
}

// Drifts numbered 0, 1, ... of the given kinds for the body.
inline void Fill(TClassClipboard& clipboard, TPlanet body, const std::vector<Kind>& kinds) {
  for (size_t i = 0; i < kinds.size(); ++i) clipboard.AddDrift(Drift(body, kinds[i], int(i)));
}

// The numbers of the body's drifts, in list order.
inline std::vector<int> Numbers(const TClassClipboard& clipboard, TPlanet body) {
  std::vector<int> n;
  for (const auto& d : clipboard.Drifts(body)) n.push_back(int(d->mData.mL0));
  return n;
}

inline QByteArray Bytes(const TClassClipboard& clipboard) {
  TBinaryWriter w;
  clipboard.WriteData(w);
  return w.Data();
}

}  // namespace driftfixtures
