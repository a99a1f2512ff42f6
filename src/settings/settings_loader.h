#pragma once
// Creates, from a file name alone, an empty settings object of the class that
// reads that kind of settings file, so that a tool can treat every settings
// file of a folder through the settings base (repairing references, loading,
// saving) without knowing its class.

#include "base/planet.h"
#include "base/serializeable.h"

#include <QString>

#include <memory>

// The settings-file kinds by extension (compared ignoring case); 0 when the
// extension names no settings file. The numbers are the file-type numbers.
int SettingsFileTypeFromFileName(const QString& fileName);

// A new object for the file's kind, created for the body; nullptr when the file
// is not a settings file, or its class is not part of this build yet. The file
// is not read. An image-reference file is bound to the measurement file of the
// same name (extension "mea"); a whole-program settings file gets a
// configuration that is not the global one and ignores the body.
std::unique_ptr<TClassSerializeableAbstract> CreateSettingsForFile(const QString& fileName, TPlanet planet);
