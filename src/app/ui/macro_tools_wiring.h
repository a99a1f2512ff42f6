#pragma once
// Hands the macro runner the analysis tools that can run a saved settings
// file in macro mode. A tool whose window does not take macros yet leaves
// its slot empty, and the runner reports each of its entries as not possible.

class TClassClipboard;
class TClassConfig;

// Installs the tools; once, by the main window, which outlives every run.
void InstallMacroTools(TClassConfig& globalConfig, TClassClipboard* globalClipboard);
// Removes them again when the main window goes.
void ClearMacroTools();
