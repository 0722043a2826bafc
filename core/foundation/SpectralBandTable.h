#pragma once
// The static eight-band record: bands 390 + 40 i to 430 + 40 i nm, centres
// 410 + 40 i nm, colour weights integrated over each band and normalised so
// that each weight row sums to 1, and fixed basis rows. A flat spectrum of 1
// on it converts to XYZ (1, 1, 1).

#include "core/foundation/WavelengthSample.h"

namespace mireo {

// Built at compile time, so it is complete before any code runs and every
// thread may read it.
extern const WavelengthSample SpectralBandTable;

// The start-up step that readies SpectralBandTable; the table is a constant,
// so there is nothing left to fill and the call is kept for the start-up
// sequence only.
void InitSpectralBandTable();

}  // namespace mireo
