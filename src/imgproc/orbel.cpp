/*
 * Builds the analysis state for one planet image, loads the Jupiter tables and hands both to the
 * outline fit or the feature detection. The constructor creates the state and the tables, and for
 * Jupiter lets each table parse its own file; Planet_einmessen and Objekte_bestimmen then work on
 * those same objects. RZP_einlesen takes the outline from a text file instead of the picture. The
 * two folder settings are shared by all instances, so they must be set before an instance is
 * constructed.
 */
#include "imgproc/orbel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <numbers>

#include "base/paths.h"
#include "imgproc/model_file_text.h"
#include "imgproc/object_detection.h"
#include "imgproc/outline_fit.h"
#include "imgproc/write_out.h"
#include "numerics/angle_constants.h"

namespace {

// While one of these is empty, its accessor below returns the default path instead.
QString gProgramFolder;
QString gDataFolder;

// A file of the folder; a name that differs only in case is taken when the
// exact one is missing (the data file is shipped as "Orbel.dat").
QString ModelFile(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
  for (const QString& other : dir.entryList(QDir::Files))
    if (other.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(other);
  // The exact path goes back even though nothing was found, so the reader is handed the expected
  // name and fails on it.
  return dir.filePath(name);
}

}  // namespace

QString OrbelProgramFolder() { return gProgramFolder.isEmpty() ? GetProgramPath() : gProgramFolder; }
QString OrbelDataFolder() { return gDataFolder.isEmpty() ? GetDefaultDataPath() : gDataFolder; }

// Tables already loaded keep their contents; an empty string brings the default folder back.
void OrbelT::SetModelFolders(const QString& programFolder, const QString& dataFolder) {
  gProgramFolder = programFolder;
  gDataFolder = dataFolder;
}

OrbelT::OrbelT(const ImageT& Messbild, const QString& Dateiname, double JD, double LGeo, double BGeo,
               TBildOrientierung Orie, bool Zeichnung, double Aspektvorgabe, ChannelT Channel, TPlanet Planet_,
               TObservingPlace observingPlace, TWriteOutBase* output, const TDialogEnvironment* Config, bool& Fehler)
    : mOutput(output), mConfig(Config), Planet(Planet_) {
  Fehler = false;
  // All five objects are created before a file is read, so none of these pointers is null even
  // when Fehler comes back true.
  Bilddaten = std::make_unique<BilddatenT>(output, Messbild, observingPlace);
  Modelldaten = std::make_unique<ModelldatenT>(output, Config);
  Objektmodell = std::make_unique<ObjektModellT>(output, Config);
  KantenModell = std::make_unique<KantenModellT>(output, Config);
  OptimierungsModell = std::make_unique<OptimierungsModellT>(output, Config);
  Bilddaten->Dateiname = Dateiname;
  Bilddaten->Orie = Orie;
  Bilddaten->Zeichnung = Zeichnung;
  Bilddaten->Aspektvorgabe = Aspektvorgabe;
  Bilddaten->Channel = Channel;
  Bilddaten->Ephem->SetParameter(Planet_, JD, LGeo, BGeo, observingPlace);
  // For other planets the tables stay as constructed and Fehler stays false.
  if (Planet_ == _Jupiter) Fehler = !ReadModelFiles();
}

// Fields freed in the reverse order of their declaration: the models, then the state.
OrbelT::~OrbelT() = default;

bool OrbelT::ReadModelFiles() {
  struct Entry {
    TStringID progress;
    bool inProgramFolder;
    const char* name;
    std::function<bool(const QString&)> read;
  };
  // The rows run in the order written; only orbel.dat comes from the data folder.
  const Entry entries[] = {
      {_OrbelStr13, true, "orbel.mod", [this](const QString& f) { return Objektmodell->Einlesen(f); }},
      {_OrbelStr14, false, "orbel.dat", [this](const QString& f) { return Modelldaten->Einlesen(f); }},
      {_OrbelStr15, true, "orbel.vmk", [this](const QString& f) { return KantenModell->Einlesen(f); }},
      {_OrbelStr16, true, "orbel.opt", [this](const QString& f) { return OptimierungsModell->Einlesen(f); }},
  };
  for (const Entry& e : entries) {
    // The stop request is polled before each file, never during a read. Tables read before a stop
    // or a failure stay filled.
    if (mOutput != nullptr && mOutput->BreakSignal()) return false;
    if (mOutput != nullptr) mOutput->WriteString(OrbelText(mConfig, e.progress));
    const QString folder = e.inProgramFolder ? OrbelProgramFolder() : OrbelDataFolder();
    if (!e.read(ModelFile(folder, QString::fromLatin1(e.name)))) return false;
  }
  return true;
}

bool OrbelT::Planet_einmessen(bool Grobverfahren, bool Debug) {
  // Objektmodell is not needed here. A null mOutput is allowed, since FitOutlineFrame puts a
  // silent one in its place.
  return FitOutlineFrame(*Bilddaten, *Modelldaten, *KantenModell, *OptimierungsModell, Grobverfahren, Debug, mOutput,
                         mConfig, Planet);
}

QString OrbelT::getFileData(const QString& filename) const {
  QString text = filename + QLatin1Char(' ');
  const QString path = QDir(OrbelProgramFolder()).filePath(filename);
  const QFileInfo info(path);
  if (info.exists() && info.isReadable()) {
    const QDateTime t = info.lastModified();
    // The precision pads with zeros, so month 3 prints as 03.
    text += QString::asprintf("%.4d-%.2d-%.2d %.2d:%.2d", t.date().year(), t.date().month(), t.date().day(),
                              t.time().hour(), t.time().minute());
  }
  QStringList lines;
  if (!modelfile::LoadLines(path, lines)) return text + OrbelText(mConfig, _OrbelStr22);
  for (const QString& raw : lines) {
    // The upper-cased line is also what gets returned: "#1.2b" adds " v1.2B". The first marked
    // line ends the search.
    const QString line = raw.toUpper().trimmed();
    if (line.startsWith(QLatin1Char('@'))) return text + QLatin1Char(' ') + line.mid(1);
    if (line.startsWith(QLatin1Char('#'))) return text + QStringLiteral(" v") + line.mid(1);
  }
  return text;
}

QString OrbelT::getModelDatDataStr() const { return OrbelText(mConfig, _OrbelStr23) + getFileData("orbel.dat"); }
QString OrbelT::getObjectModelDataStr() const { return OrbelText(mConfig, _OrbelStr24) + getFileData("orbel.mod"); }
QString OrbelT::getEdgeModelDataStr() const { return OrbelText(mConfig, _OrbelStr25) + getFileData("orbel.vmk"); }
QString OrbelT::getOptimizationModelDataStr() const {
  return OrbelText(mConfig, _OrbelStr26) + getFileData("orbel.opt");
}

namespace {

// Applies one key of the macro section; false for an unknown key or a value out of range.
bool ApplyMacroKey(EllipseT& e, const QString& key, const QString& value) {
  // Handled before the number conversion, because this value is a word and would fail it.
  if (key == QLatin1String("ORIENTIERUNG")) {
    if (value == QLatin1String("NORMAL"))
      e.mOrie = _NR;
    else if (value == QLatin1String("SEITENVERTAUSCHT"))
      e.mOrie = _NV;
    else
      return false;
    return true;
  }
  bool ok = false;
  const double v = double(value.toFloat(&ok));
  if (!ok) return false;
  // A value that fails its range test falls through to the last else, so the outline is left
  // untouched. Q is stored as a product with mA, so R0 has to come earlier in the file: R0=100
  // then Q=0.9 gives mB = 90.
  if (key == QLatin1String("X0"))
    e.mX0 = v + 1;
  else if (key == QLatin1String("Y0"))
    e.mY0 = v + 1;
  else if (key == QLatin1String("R0"))
    e.mA = v;
  else if (key == QLatin1String("DEKL_ERDE") && std::fabs(v) <= 90)
    e.mDejRad = v * kDeg;
  else if (key == QLatin1String("VERDREHUNG") && std::fabs(v) < 1000)
    e.mPhiRad = v * kDeg;
  else if (key == QLatin1String("ASPEKT") && v > 0 && v < 10)
    e.mAspekt = v;
  else if (key == QLatin1String("Q") && v > 0 && v < 10)
    e.mB = e.mA * v;
  else
    return false;
  return true;
}

// The macro's orientation folded into the rotation.
void FoldOrientation(EllipseT& e) {
  // A rotation that points into the left half plane is expressed as the south-up sense plus a
  // smaller angle. With _NR, 150 degrees becomes _SR at 30, while 30 degrees stays _NR at -30.
  const bool flip = std::cos(e.mPhiRad) < 0;
  if (e.mOrie == _NR)
    e.mOrie = flip ? _SR : _NR;
  else
    e.mOrie = flip ? _SV : _NV;
  e.mPhiRad = flip ? std::numbers::pi - e.mPhiRad : -e.mPhiRad;
  // 300 degrees has a positive cosine, so it turns into -300 above and 60 here.
  if (e.mPhiRad < -std::numbers::pi) e.mPhiRad += 2 * std::numbers::pi;
}

}  // namespace

bool OrbelT::RZP_einlesen() {
  // An outline that already exists is reused, so a key absent from the file leaves its old value
  // in place.
  if (Bilddaten->Umrandung == nullptr) Bilddaten->Umrandung = std::make_unique<EllipseT>();
  EllipseT& e = *Bilddaten->Umrandung;
  const QString file = QFileInfo(Bilddaten->Dateiname).absoluteFilePath();
  QStringList lines;
  if (Bilddaten->Dateiname.isEmpty() || !modelfile::LoadLines(file, lines)) {
    if (mOutput != nullptr)
      mOutput->WriteError(OrbelText(mConfig, _OrbelError),
                          OrbelText(mConfig, _OrbelStr19) + file + OrbelText(mConfig, _OrbelStr20));
    return false;
  }
  int counter = 0;
  bool inside = false;
  for (const QString& raw : lines) {
    // Upper case makes the section marks and keys match however the file writes them.
    const QString line = raw.toUpper().trimmed();
    if (line == QLatin1String("[ MAKRODATEI FUER RZP ]")) {
      inside = true, ++counter;
    } else if (line == QLatin1String("[ ENDE MAKRODATEI ]")) {
      inside = false, ++counter;
    } else if (inside) {
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      // Lines without "=" or with nothing after it are skipped and not counted.
      if (eq < 0 || eq == line.size() - 1) continue;
      if (ApplyMacroKey(e, line.left(eq).trimmed(), line.mid(eq + 1).trimmed())) ++counter;
    }
  }
  // Runs once, after the whole file, because orientation and rotation may come in either order.
  // The outline, Orie and Aspektvorgabe are changed even when the count below then fails.
  FoldOrientation(e);
  Bilddaten->Orie = e.mOrie;
  Bilddaten->Aspektvorgabe = e.mAspekt;
  // Two section marks plus the eight keys of ApplyMacroKey. Accepted lines are counted, not
  // distinct keys: a complete file that repeats X0 reaches 11 and is refused.
  if (counter == 10) return true;
  if (mOutput != nullptr) mOutput->WriteError(OrbelText(mConfig, _OrbelError), OrbelText(mConfig, _OrbelStr18) + file);
  return false;
}

bool OrbelT::Objekte_bestimmen(bool /*Debug*/) {
  // When the detection fails, neither thinning step below runs.
  if (!BestimmeObjekte(*Bilddaten, *Objektmodell, *Modelldaten, false, mOutput, mConfig)) return false;
  if (mOutput != nullptr) mOutput->WriteString(OrbelText(mConfig, _OrbelStr21));
  Bilddaten->LoescheAeussereObjekte(62);
  Bilddaten->VerifiziereObjekte();
  return true;
}
