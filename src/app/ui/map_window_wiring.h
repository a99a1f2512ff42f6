#pragma once
// The map window's links to the measurement window: choosing ".ims" files
// with their picture preview and opening a measured image for editing.

#include <QStringList>

class QWidget;
class TClassConfig;

void InstallMapWindowLinks();
// The ".ims" open dialog with its picture preview, several files at once,
// starting in the folder of start (the data folder without one).
QStringList ChooseImsFilesWithPreview(QWidget* parent, const TClassConfig& config, const QString& start);
