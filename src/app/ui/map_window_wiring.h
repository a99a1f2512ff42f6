#pragma once
// The map window's links to the measurement window: choosing ".ims" files
// with their picture preview and opening a measured image for editing.

void InstallMapWindowLinks();
