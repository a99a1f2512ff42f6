/*
 * Parses one text line of the belt-edge or the optimisation model into a record, stopping with
 * false at the first field that fails. Both readers start with the validity dates. Values go
 * straight into the record, so a rejected line can leave it partly filled.
 */
#include "imgproc/fit_models.h"

#include "imgproc/model_file_text.h"

#include <utility>

namespace {

// A fixed longitude, or a reference-feature code anywhere in the token with
// the rest read as the offset ("RS-12.5": the Red Spot minus 12.5 degrees).
bool ReadLongitude(QString token, double& value, ObjektT& reference) {
  static const std::pair<const char*, ObjektT> kReferences[] = {
      {"RS", _RS}, {"WOS-FA", _WOS_FA}, {"WOS-BC", _WOS_BC}, {"WOS-DE", _WOS_DE}};
  reference = _KeinObjekt;
  for (const auto& [code, object] : kReferences) {
    const qsizetype at = token.indexOf(QLatin1String(code));
    if (at < 0) continue;
    // Only the code is cut out, so the sign stays with the number: "RS-12.5" leaves "-12.5".
    token.remove(at, qsizetype(qstrlen(code)));
    reference = object;
    break;
  }
  return modelfile::ReadNumber(token, value);
}

bool ReadValidity(const QStringList& f, double& jda, double& jde) {
  jda = modelfile::ReadDate(modelfile::Field(f, 0));
  jde = modelfile::ReadDate(modelfile::Field(f, 1));
  // A date of 0 counts as unreadable; equal dates pass.
  return jda != 0 && jde != 0 && jda <= jde;
}

}  // namespace

bool KantenModellT::ReadLine(const QString& line, KantenModellListT& r) const {
  const QStringList f = modelfile::Fields(line);
  if (!ReadValidity(f, r.JDa, r.JDe)) return false;
  if (!modelfile::ReadNumber(modelfile::Field(f, 2), r.ba) || !modelfile::ReadNumber(modelfile::Field(f, 3), r.be)) {
    return false;
  }
  // IsBeltEdgePointUsable tests ba <= lat <= be, which reversed bounds could never meet.
  if (r.ba > r.be) std::swap(r.ba, r.be);
  // Longitudes keep their order, since a start above the end means a zone across 0: 350 to 10 is
  // tested as 350 to 370.
  if (!ReadLongitude(modelfile::Field(f, 4), r.ZMa, r.BezugsObjekt_ZMa)) return false;
  if (!ReadLongitude(modelfile::Field(f, 5), r.ZMe, r.BezugsObjekt_ZMe)) return false;
  const QString system = modelfile::Field(f, 6);
  if (system == QLatin1String("1"))
    r.System = _Sy1;
  else if (system == QLatin1String("2"))
    r.System = _Sy2;
  else if (system == QLatin1String("3"))
    r.System = _Sy3;
  else
    return false;
  return true;
}

bool OptimierungsModellT::ReadLine(const QString& line, OptimierungsModellListT& r) const {
  const QStringList f = modelfile::Fields(line);
  return ReadValidity(f, r.JDa, r.JDe) && modelfile::ReadNumber(modelfile::Field(f, 2), r.bopt);
}
