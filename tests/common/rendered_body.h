#pragma once
// A body drawn with its texture by the planet renderer for tests that need a
// realistic disc whose frame is known: scale 1, centred, north up.

#include "astro/render/planet_image.h"
#include "astro/render/planet_view_config.h"

#include <QImage>
#include <QString>

#include <functional>

class TClassEphem;

namespace testutil {

// Draws the body of ephem into picture (its size and format stay) with the
// texture resources/_textures/<textureName>.jpg; tweak may change the body's
// view settings first. frame receives the disc frame the renderer reports.
// False when the texture cannot be read or the drawing fails.
bool RenderTexturedBody(const TClassEphem& ephem, TPlanet planet, const QString& textureName,
                        TGraphicsOrientation orientation, QImage& picture, TPlanetImageFrame& frame,
                        const std::function<void(TEphemData&)>& tweak = {});

}  // namespace testutil
