/*
 * Translates between file names and kinds through one constant table, searched from the top in
 * both directions. Kinds absent from the table, such as _ftTaliskorImage and _ftTaliskorText, are
 * therefore never found by name and have no extension to return.
 */
#include "records/file_types.h"

namespace {
// One pair of extension and kind; the extension is lower case and has no dot.
struct Entry {
  const char* ext;
  TTaliskorFileType type;
};

// In the order in which names are matched.
constexpr Entry kRegistry[] = {
    {"mea", _ftTaliskorMea}, {"mes", _ftPcKIRVAMes},  {"sme", _ftPcDOLTAMes},  {"ims", _ftTaliskorIms},
    {"imr", _ftTaliskorImr}, {"cmt", _ftTaliskorCmt}, {"zmp", _ftPcKIRVAZmp},  {"szm", _ftPcDOLTAZmp},
    {"wse", _ftTaliskorWse}, {"sel", _ftPcKIRVASel},  {"sse", _ftPcDOLTASel},  {"pav", _ftTaliskorPav},
    {"mit", _ftPcKIRVAMit},  {"smi", _ftPcDOLTAMit},  {"wed", _ftTaliskorWed}, {"err", _ftPcKIRVAErr},
    {"ses", _ftTaliskorSes}, {"spd", _ftPcKIRVASpd},  {"sps", _ftPcDOLTASps},  {"grs", _ftTaliskorGrs},
    {"gpd", _ftPcKIRVAGpd},  {"gps", _ftPcDOLTAGps},  {"avs", _ftTaliskorAvs}, {"mpd", _ftPcKIRVAMpd},
    {"mps", _ftPcDOLTAMps},  {"ecs", _ftTaliskorEcs}, {"fpd", _ftPcKIRVAFpd},  {"des", _ftTaliskorDes},
    {"ded", _ftTaliskorDed}, {"dad", _ftTaliskorDad}, {"das", _ftTaliskorDas}, {"ddf", _ftTaliskorDdf},
    {"daf", _ftTaliskorDaf}, {"mcs", _ftTaliskorMcs}, {"ics", _ftTaliskorIcs}, {"clb", _ftTaliskorClb},
    {"sdf", _ftTaliskorSdf}, {"tkm", _ftTaliskorTkm}, {"tks", _ftTaliskorTks}, {"pes", _ftTaliskorPes},
    {"dgs", _ftTaliskorDgs}, {"sys", _ftTaliskorSys}, {"drs", _ftTaliskorDrs}, {"icm", _ftTaliskorIcm},
    {"pcs", _ftTaliskorPcs},
};
}  // namespace

TTaliskorFileType GetFileTypeFromFileName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return _ftUnknown;
  const QString ext = fileName.mid(dot + 1);
  // A delimiter after the last dot means that the dot belongs to a directory: "C:\a.mea\notes"
  // yields "mea\notes", which is no extension.
  if (ext.contains(QLatin1Char('\\')) || ext.contains(QLatin1Char(':')) || ext.contains(QLatin1Char('/')))
    return _ftUnknown;
  for (const Entry& e : kRegistry)
    if (ext.compare(QLatin1String(e.ext), Qt::CaseInsensitive) == 0) return e.type;
  // Also reached by a name that ends in a dot, since its empty extension matches no entry.
  return _ftUnknown;
}

// The first entry of the kind wins, so a second extension for the same kind would be recognised in
// names but not returned here.
QString GetExtensionFromFileType(TTaliskorFileType fileType) {
  for (const Entry& e : kRegistry)
    if (e.type == fileType) return QString::fromLatin1(e.ext);
  return QString();
}
