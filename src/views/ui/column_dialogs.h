#pragma once
// Lets the export dialog of the list frame open the column dialog of the
// record kind whose columns it exports (the frame cannot name the kinds).

void InstallExportColumnDialogs();
