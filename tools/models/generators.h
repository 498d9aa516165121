// The model generators, one per packed model (sources named after the
// scene group they belong to).
#pragma once

#include "tools/models/authoring.h"

AuthoredModel MakeBlob();          // blob.cpp
AuthoredModel MakeCar();           // car.cpp
AuthoredModel MakeRimElement();    // rim.cpp
AuthoredModel MakeFigure();        // figure.cpp
AuthoredModel MakePost();          // post.cpp
AuthoredModel MakeHexRing();       // structures.cpp
AuthoredModel MakeJack();          // structures.cpp
AuthoredModel MakeRookElement();   // chess.cpp
AuthoredModel MakeCrownSpike();    // chess.cpp
AuthoredModel MakeCrossQuarter();  // chess.cpp
AuthoredModel MakeKnightHalf();    // knight.cpp
AuthoredModel MakeRail();          // arm.cpp
AuthoredModel MakeClaw();          // arm.cpp
