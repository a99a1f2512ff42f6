#pragma once
// The program's signal sounds: "chimes.wav" when a long operation ended well,
// "chord.wav" when it failed. They lie in the program folder's _sounds folder
// and are played without waiting; where there is no sound device or no file,
// nothing is heard and nothing is reported.

#include <QString>

#include <functional>

enum class TProgramSound { kChimes, kChord };

// The file name of a sound ("chimes.wav", "chord.wav").
QString ProgramSoundFileName(TProgramSound sound);
void PlayProgramSound(TProgramSound sound);
// Replaces playing (for tests, which hear nothing); an empty hook plays again.
void SetProgramSoundHook(std::function<void(TProgramSound)> hook);
// Without a hook, plays nothing while set (test programs set it for their
// whole run: a sound still loading when a short program ends can hang its
// exit inside the multimedia library).
void SetProgramSoundsSilent(bool silent);
