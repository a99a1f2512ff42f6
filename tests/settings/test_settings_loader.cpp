/*
 * Checks how a settings file's name leads to a type number and to a configuration object for a
 * given body. None of the files named here is created, so the name alone has to be enough. Names
 * of other kinds give type 0 from the one function and a null pointer from the other.
 */
#include "settings/settings_loader.h"

#include "settings/config.h"
#include "settings/config_positional_averages.h"
#include "settings/config_graphic.h"
#include "settings/config_derotation_of_video_streams.h"
#include "settings/config_polarisation_computation.h"
#include "records/config_image_measurement.h"
#include "settings/config_selection.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsLoader, KnowsTheSettingsKindsByExtensionInAnyCase) {
  // Only the ending after the last dot of the last path part counts: "x.ses.bak" ends in bak and
  // "dir.ses/file" has no extension, so both give 0.
  const std::pair<const char*, int> cases[] = {
      {"a.ses", 12},
      {"B.GRS", 15},
      {"c.Imr", 16},
      {"d.das", 17},
      {"e.tkm", 18},
      {"f.avs", 24},
      {"g.ecs", 28},
      {"h.des", 29},
      {"i.mcs", 34},
      {"j.ics", 35},
      {"k.IMS", 38},
      {"l.tks", 39},
      {"m.pes", 40},
      {"n.dgs", 41},
      {"o.sys", 43},
      {"p.drs", 47},
      {"q.icm", 48},
      {"r.pcs", 49},
      // not settings files
      {"x.mea", 0},
      {"x.cmt", 0},
      {"x.wse", 0},
      {"noext", 0},
      {"dir.ses/file", 0},
      {"x.ses.bak", 0},
  };
  for (const auto& [name, type] : cases)
    EXPECT_EQ(SettingsFileTypeFromFileName(QString::fromLatin1(name)), type) << name;
}

TEST(SettingsLoader, CreatesTheReadingClassForTheBody) {
  auto sel = CreateSettingsForFile(QStringLiteral("/data/Jupiter/run.SES"), _Jupiter);
  auto* selection = dynamic_cast<TClassConfigSelection*>(sel.get());
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->GetPlanet(), _Jupiter);

  // The temporary unique_ptr lives until the end of this statement, so the cast pointer can be
  // tested here but not kept. Objects used afterwards are held in a variable, as sel is.
  EXPECT_NE(dynamic_cast<TClassConfigPositionalAverages*>(CreateSettingsForFile("x.avs", _Mars).get()), nullptr);
  EXPECT_NE(dynamic_cast<TClassConfigImageMeasurement*>(CreateSettingsForFile("x.ims", _Saturn).get()), nullptr);
  auto tks = CreateSettingsForFile("all.TKS", _Jupiter);
  auto* config = dynamic_cast<TClassConfig*>(tks.get());
  ASSERT_NE(config, nullptr);
  // The object made for a .tks file stands beside the program-wide configuration and must not take
  // its place.
  EXPECT_FALSE(config->IsGlobal());
  EXPECT_NE(TClassConfig::Global(), config);
  EXPECT_NE(dynamic_cast<TClassConfigGraphic*>(CreateSettingsForFile("x.GRS", _Saturn).get()), nullptr);
  EXPECT_NE(dynamic_cast<TClassConfigDeRotationOfVideoStreams*>(CreateSettingsForFile("x.drs", _Mars).get()), nullptr);
  EXPECT_NE(dynamic_cast<TClassConfigPolarisationComputation*>(CreateSettingsForFile("x.pcs", _Mars).get()), nullptr);
}

TEST(SettingsLoader, RecordFilesGiveNoSettingsObject) {
  for (const char* name : {"x.mea", "x.cmt", "x.txt", ""}) {
    EXPECT_EQ(CreateSettingsForFile(QString::fromLatin1(name), _Jupiter), nullptr) << name;
  }
}

}  // namespace
