// TODO: the authored packed models (mesh/packed_models.cpp) have not landed
// on this branch yet. Until they do, the builders refer to them weakly so the
// program links; a missing block has a null address and its builder reports
// it. Remove this header when the data is merged.
#pragma once

#include "mesh/packed_models.h"

#pragma weak kBlobModelData
#pragma weak kCarModelData
#pragma weak kRimElementModelData
#pragma weak kFigureModelData
#pragma weak kPostModelData
#pragma weak kHexRingModelData
#pragma weak kJackModelData
#pragma weak kRookElementModelData
#pragma weak kCrownSpikeModelData
#pragma weak kCrossQuarterModelData
#pragma weak kKnightHalfModelData
#pragma weak kRailModelData
#pragma weak kClawModelData
