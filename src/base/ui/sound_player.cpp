// The program's signal sounds, played through Qt Multimedia.

#include "base/ui/sound_player.h"

#include "base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {

std::function<void(TProgramSound)>& Hook() {
  static std::function<void(TProgramSound)> hook;
  return hook;
}

bool& Silent() {
  static bool silent = false;
  return silent;
}

}  // namespace

QString ProgramSoundFileName(TProgramSound sound) {
  return sound == TProgramSound::kChimes ? QStringLiteral("chimes.wav") : QStringLiteral("chord.wav");
}

void SetProgramSoundHook(std::function<void(TProgramSound)> hook) { Hook() = std::move(hook); }

void SetProgramSoundsSilent(bool silent) { Silent() = silent; }

void PlayProgramSound(TProgramSound sound) {
  if (Hook()) {
    Hook()(sound);
    return;
  }
  if (Silent()) return;
  const QString file = QDir(GetProgramPath()).filePath(QStringLiteral("_sounds/") + ProgramSoundFileName(sound));
  if (!QFileInfo::exists(file) || !QCoreApplication::instance()) return;
  // One effect per sound, kept for the program's life: loading is done once,
  // and a sound still playing is not cut off by the next call of the other.
  static QSoundEffect* effects[2] = {};
  QSoundEffect*& effect = effects[sound == TProgramSound::kChimes ? 0 : 1];
  if (!effect) {
    effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl::fromLocalFile(file));
  }
  effect->play();
}
