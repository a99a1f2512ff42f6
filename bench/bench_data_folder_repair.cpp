// Repairing the settings of a 5,000-file data folder in which 200 references
// were lost, next to the same tree with one lost reference: the searches share
// one walk of the tree, so the 200 may cost at most twice the one.

#include "admin/data_folder_repair.h"
#include "base/paths.h"
#include "base/progress.h"
#include "bench_paired.h"
#include "settings/config_synchronisation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 100;
constexpr int kLost = 200;

struct TTree {
  QTemporaryDir dir;
  QString Root() const { return dir.path() + QLatin1Char('/'); }
};

// 50 folders of 100 files; the settings file lies at the root.
TTree& Tree() {
  static TTree tree;
  static const bool made = [] {
    for (int f = 0; f < kFolders; ++f) {
      const QString folder = tree.Root() + QStringLiteral("d%1").arg(f);
      QDir().mkpath(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        QFile file(folder + QStringLiteral("/f%1_%2.mea").arg(f).arg(i));
        file.open(QIODevice::WriteOnly);
      }
    }
    return true;
  }();
  (void)made;
  return tree;
}

// Settings whose destinations all point at a folder that no longer exists.
void WriteLost(const QString& name, int lost) {
  TClassConfigSynchronisation s(_Jupiter);
  for (int i = 0; i < lost; ++i)
    s.mDestinationFilesListRelativ_WIDE << QStringLiteral("gone\\f%1_%2.mea").arg(i % kFolders).arg(i / kFolders);
  s.SaveData(name);
}

void BM_DataFolderRepairManyLostVsOne(benchmark::State& state) {
  TTree& tree = Tree();
  const QString root = tree.Root();
  SetDataPathProvider([root](int) { return root; });
  const QString settings = root + QStringLiteral("s.sys");
  auto run = [&](int lost) {
    WriteLost(settings, lost);
    TProgress progress;
    const TDataFolderRepairResult r = RepairDataFolder(root, _Jupiter, progress);
    benchmark::DoNotOptimize(r.rewritten);
  };
  Paired(
      state, 2.0, [&] { run(kLost); }, [&] { run(1); });
  SetDataPathProvider(nullptr);
}
BENCHMARK(BM_DataFolderRepairManyLostVsOne)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
