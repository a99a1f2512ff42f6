/*
 * Turns one text line of the model table into a record and finds records by object and date.
 * ReadLine splits the line into fields, lets ReadFeature check what kind of feature is meant, and
 * then lets ReadSearch take the kernel and search settings. The position of the next field passes
 * from the first to the second, because the object name may or may not occupy a field of its own.
 * The date search walks backwards through the stored records, so a later line takes precedence
 * over an earlier one.
 */
#include "imgproc/object_model.h"

#include <utility>

namespace {

// Matches the whole token, case included. Without a match value keeps its old content, so the
// caller has to act on the false result.
template <typename T, size_t N>
bool Lookup(const QString& token, const std::pair<const char*, T> (&table)[N], T& value) {
  for (const auto& [text, v] : table) {
    if (token == QLatin1String(text)) {
      value = v;
      return true;
    }
  }
  return false;
}

bool IsSingleObject(ObjektT o) {
  return o == _IMPACT || o == _WOS_FA || o == _WOS_BC || o == _WOS_DE || o == _RS || o == _RSH;
}

// Tokens 1 to 8: validity, kind, brightness, point, object, region, system, latitude.
bool ReadFeature(const QStringList& f, qsizetype& next, ObjektModellListElementT& r) {
  static const std::pair<const char*, ObjektklassenT> kKinds[] = {{"SIO", _Einzelobjekt}, {"OKL", _Objektklasse}};
  static const std::pair<const char*, HelligkeitsT> kBright[] = {{"W", _W}, {"D", _D}, {"?", _HelligkeitUnbekannt}};
  static const std::pair<const char*, MesspunktT> kPoints[] = {{"P", _P}, {"C", _C}, {"F", _F}};
  static const std::pair<const char*, SystemT> kSystems[] = {
      {"1", _Sy1}, {"2", _Sy2}, {"3", _Sy3}, {"?", _SystemUnbekannt}};
  r.JDa = modelfile::ReadDate(modelfile::Field(f, 0));
  r.JDe = modelfile::ReadDate(modelfile::Field(f, 1));
  // A date of 0 counts as unreadable. A span of a single instant, with both dates equal, is
  // accepted.
  if (r.JDa == 0 || r.JDe == 0 || r.JDa > r.JDe) return false;
  if (!Lookup(modelfile::Field(f, 2), kKinds, r.Objektklasse)) return false;
  const QString kind = modelfile::Field(f, 3);
  if (kind.size() < 2 || !Lookup(kind.left(1), kBright, r.Helligk) || !Lookup(kind.mid(1, 1), kPoints, r.MessP)) {
    return false;
  }
  next = 4;
  // The object name may be attached to the brightness and point letters or stand in the next
  // field. Attached, the region is field 4; separate, it is field 5, and everything after it
  // shifts likewise.
  const QString name = kind.size() > 2 ? kind.mid(2) : modelfile::Field(f, next++);
  if (!ObjectCodeFromText(name, r.Objekt) || !ObjectAllowedWithBrightness(r.Helligk, r.Objekt)) return false;
  // The kind given in the line must agree with the object: those listed in IsSingleObject need
  // SIO, the others need OKL.
  if (IsSingleObject(r.Objekt) != (r.Objektklasse == _Einzelobjekt)) return false;
  r.SubTyp = 0;
  if (!RegionFromText(modelfile::Field(f, next++), r.Region)) return false;
  if (!Lookup(modelfile::Field(f, next++), kSystems, r.System)) return false;
  if (r.Objektklasse == _Einzelobjekt && (r.Region == _RegionUnbekannt || r.System == _SystemUnbekannt)) return false;
  const QString latitude = modelfile::Field(f, next++);
  if (latitude == QLatin1String("?")) {
    double south = 0, north = 0;
    GetRegionLatitudeRange(r.Region, south, north);
    // An open latitude becomes the middle of the region, so a range of 10 to 20 gives 15. Without
    // a region it becomes -100, which RegionSearch treats as no restriction on latitude.
    r.Breite = r.Region == _RegionUnbekannt ? -100.0 : (south + north) / 2;
    return true;
  }
  return modelfile::ReadNumber(latitude, r.Breite);
}

// Tokens 9 to 22: kernel and its parameters, search window, thresholds, mode, weighting, channel.
bool ReadSearch(const QStringList& f, qsizetype next, ObjektModellListElementT& r) {
  static const std::pair<const char*, FKernT> kKernels[] = {{"SPTN", _SPTNF}, {"OVAL", _OVALF}, {"RING", _RINGF},
                                                            {"PROJ", _PROJF}, {"BAR", _BARF},   {"BARN", _BARNF}};
  static const std::pair<const char*, FArtT> kModes[] = {{"C", _Vollstaendig}, {"P", _Teilweise}};
  static const std::pair<const char*, WichtungsT> kWeights[] = {
      {"U", _SchwerpunktUngewichtet}, {"G", _SchwerpunktGewichtet}, {"M", _SchwerpunktMaximum}};
  static const std::pair<const char*, ChannelT> kChannels[] = {
      {"R", _Red_Channel},  {"G", _Green_Channel}, {"B", _Blue_Channel}, {"RG", _RG_Channels}, {"GR", _RG_Channels},
      {"RB", _RB_Channels}, {"BR", _RB_Channels},  {"GB", _GB_Channels}, {"ALL", _Rank_Value}};
  FilterparameterT& p = r.FilterParam;
  if (!Lookup(modelfile::Field(f, next++), kKernels, p.FilterTyp)) return false;
  // The order of the pointers is the column order of the text, so moving one changes which number
  // each field receives.
  for (double* v : {&p.p1, &p.p2, &p.p3, &p.p4, &p.UG, &p.PB, &r.IntL, &r.IntB}) {
    if (!modelfile::ReadNumber(modelfile::Field(f, next++), *v)) return false;
  }
  if (!modelfile::ReadInteger(modelfile::Field(f, next++), r.sw1)) return false;
  if (!modelfile::ReadInteger(modelfile::Field(f, next++), r.sw2)) return false;
  if (!Lookup(modelfile::Field(f, next++), kModes, r.FilterArt)) return false;
  if (!Lookup(modelfile::Field(f, next++), kWeights, r.WichtungsTyp)) return false;
  // Unlike the other tokens, an unknown channel does not reject the line but selects the best
  // channel.
  if (!Lookup(modelfile::Field(f, next), kChannels, r.Channel)) r.Channel = _Best_Channel;
  return true;
}

}  // namespace

bool ObjektModellT::ReadLine(const QString& line, ObjektModellListElementT& record) const {
  const QStringList f = modelfile::Fields(line);
  qsizetype next = 0;
  // ReadFeature has to run first, as it sets next. After a failure the record may be partly
  // filled.
  return ReadFeature(f, next, record) && ReadSearch(f, next, record);
}

bool ObjektModellT::ObjektklasseInObjektModell(ObjektT Objekt, double JD,
                                               const ObjektModellListElementT*& Modell) const {
  for (qsizetype i = SearchStart(Modell); i >= 0; --i) {
    const ObjektModellListElementT& m = Records()[i];
    // Both ends of the time span are included.
    if (m.Objekt == Objekt && m.Objektklasse == _Objektklasse && m.JDa <= JD && JD <= m.JDe) {
      // Modell points into Records() and also marks where a repeated call goes on, so a caller
      // must pass it back unchanged.
      Modell = &m;
      return true;
    }
  }
  Modell = nullptr;
  return false;
}
