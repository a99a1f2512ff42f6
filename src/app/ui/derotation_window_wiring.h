#pragma once
// The image de-rotation window's links to the measurement window: choosing
// ".ims" files with their picture preview and opening a measured image.

void InstallDeRotationWindowLinks();
