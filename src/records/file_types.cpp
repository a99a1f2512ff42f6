#include "records/file_types.h"

namespace {
// Kinds without a named member are given by their number: 13 "gpd", 14 "gps",
// 16 "imr", 26 "wed", 30 "ded", 31 "dad", 36 "clb", 39 "tks".
struct Entry {
  const char* ext;
  TTaliskorFileType type;
};

// In the order in which names are matched.
constexpr Entry kRegistry[] = {
    {"mea", _ftTaliskorMea}, {"mes", _ftPcKIRVAMes}, {"sme", _ftPcDOLTAMes}, {"ims", _ftTaliskorIms},
    {"imr", TTaliskorFileType(16)}, {"cmt", _ftTaliskorCmt}, {"zmp", _ftPcKIRVAZmp}, {"szm", _ftPcDOLTAZmp},
    {"wse", _ftTaliskorWse}, {"sel", _ftPcKIRVASel}, {"sse", _ftPcDOLTASel}, {"pav", _ftTaliskorPav},
    {"mit", _ftPcKIRVAMit},  {"smi", _ftPcDOLTAMit},  {"wed", TTaliskorFileType(26)}, {"err", _ftPcKIRVAErr},
    {"ses", _ftTaliskorSes}, {"spd", _ftPcKIRVASpd},  {"sps", _ftPcDOLTASps},  {"grs", _ftTaliskorGrs},
    {"gpd", TTaliskorFileType(13)},  {"gps", TTaliskorFileType(14)},  {"avs", _ftTaliskorAvs}, {"mpd", _ftPcKIRVAMpd},
    {"mps", _ftPcDOLTAMps},  {"ecs", _ftTaliskorEcs}, {"fpd", _ftPcKIRVAFpd},  {"des", _ftTaliskorDes},
    {"ded", TTaliskorFileType(30)}, {"dad", TTaliskorFileType(31)}, {"das", _ftTaliskorDas}, {"ddf", _ftTaliskorDdf},
    {"daf", _ftTaliskorDaf}, {"mcs", _ftTaliskorMcs}, {"ics", _ftTaliskorIcs}, {"clb", TTaliskorFileType(36)},
    {"sdf", _ftTaliskorSdf}, {"tkm", _ftTaliskorTkm}, {"tks", TTaliskorFileType(39)}, {"pes", _ftTaliskorPes},
    {"dgs", _ftTaliskorDgs}, {"sys", _ftTaliskorSys}, {"drs", _ftTaliskorDrs}, {"icm", _ftTaliskorIcm},
    {"pcs", _ftTaliskorPcs},
};
}  // namespace

TTaliskorFileType GetFileTypeFromFileName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return _ftUnknown;
  const QString ext = fileName.mid(dot + 1);
  if (ext.contains(QLatin1Char('\\')) || ext.contains(QLatin1Char(':')) || ext.contains(QLatin1Char('/')))
    return _ftUnknown;
  for (const Entry& e : kRegistry)
    if (ext.compare(QLatin1String(e.ext), Qt::CaseInsensitive) == 0) return e.type;
  return _ftUnknown;
}

QString GetExtensionFromFileType(TTaliskorFileType fileType) {
  for (const Entry& e : kRegistry)
    if (e.type == fileType) return QString::fromLatin1(e.ext);
  return QString();
}
