#pragma once
// The detection of Jupiter's atmospheric features in an image whose outline
// is fitted: shading correction, trimming, moon masking, contrast stretch,
// filtering, projection into a map, region labelling and band structure, then
// the moons and shadows, the regions of the map and every feature the object
// model expects at the places the model data predicts. What is found joins
// the feature list of the analysis state.

class BilddatenT;
class ModelldatenT;
class ObjektModellT;
class TDialogEnvironment;
class TWriteOutBase;

// True when every step up to the bright/dark structure succeeded; a failed
// step is reported through output with its name. bandSearch also searches
// features without a predicted place along their latitude band.
bool BestimmeObjekte(BilddatenT& Bilddaten, ObjektModellT& Objektmodell, const ModelldatenT& Modelldaten,
                     bool bandSearch, TWriteOutBase* output, const TDialogEnvironment* config);
