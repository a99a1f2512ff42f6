#pragma once
// The configuration's work with fonts on the screen: the GUI scale factor
// measured from the user's fonts, and the family a canvas font prefers for the
// language's script. A program with windows calls this once at start, before
// it makes its configuration.
void InstallConfigScreenServices();
