#pragma once
// The facade of the automatic analysis of one telescope image of a planet: it
// owns the per-image analysis state and the four model tables, reads the model
// files (for Jupiter), and runs the outline fit or the feature detection.
// Use: create on (a cut-out of) the image, test the error flag, call
// Planet_einmessen, read Bilddaten->Umrandung, destroy.

#include <QString>
#include <memory>

#include "astro/observing_place.h"
#include "base/planet.h"
#include "imaging/image_t.h"
#include "imgproc/fit_models.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/model_data.h"
#include "imgproc/object_model.h"
#include "numerics/image_orientation.h"

class TDialogEnvironment;
class TWriteOutBase;

class OrbelT {
 public:
  // Copies Messbild and sets up the image's ephemeris; for Jupiter reads
  // "orbel.mod", "orbel.dat", "orbel.vmk" and "orbel.opt" in that order.
  // Fehler: a model file failed to load (its reader said why) or the user
  // stopped; no later file is read then. The object is usable either way.
  OrbelT(const ImageT& Messbild, const QString& Dateiname, double JD, double LGeo, double BGeo, TBildOrientierung Orie,
         bool Zeichnung, double Aspektvorgabe, ChannelT Channel, TPlanet Planet_, TObservingPlace observingPlace,
         TWriteOutBase* output, const TDialogEnvironment* Config, bool& Fehler);
  OrbelT(const OrbelT&) = delete;
  OrbelT& operator=(const OrbelT&) = delete;
  ~OrbelT();

  // The automatic outline fit; the result is Bilddaten->Umrandung. Succeeds
  // at most once per facade. Debug shows each step's image in the image viewer.
  bool Planet_einmessen(bool Grobverfahren, bool Debug);
  // The feature detection and the thinning of its list.
  bool Objekte_bestimmen(bool Debug);
  // Reads the outline frame from the macro section of the file named by
  // Bilddaten->Dateiname.
  bool RZP_einlesen();

  static QString getOrbelDataStr() { return QStringLiteral("ORBEL v1.65"); }
  // The file name, its modification time and its first "@" or "#" line.
  QString getFileData(const QString& filename) const;
  QString getModelDatDataStr() const;
  QString getObjectModelDataStr() const;
  QString getEdgeModelDataStr() const;
  QString getOptimizationModelDataStr() const;

  // Where the program and data folders are, for the model files (tests point them elsewhere).
  static void SetModelFolders(const QString& programFolder, const QString& dataFolder);

  TWriteOutBase* mOutput;             // not owned
  const TDialogEnvironment* mConfig;  // not owned
  std::unique_ptr<BilddatenT> Bilddaten;
  std::unique_ptr<ModelldatenT> Modelldaten;
  std::unique_ptr<ObjektModellT> Objektmodell;
  std::unique_ptr<KantenModellT> KantenModell;
  std::unique_ptr<OptimierungsModellT> OptimierungsModell;
  TPlanet Planet;

 private:
  bool ReadModelFiles();
};

// The folders the facade reads its model files from.
QString OrbelProgramFolder();
QString OrbelDataFolder();
