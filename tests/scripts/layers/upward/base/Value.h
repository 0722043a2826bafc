#pragma once
#include <cstdint>
// Shape.h sits above: only the include below counts.
#include "middle/part/Shape.h"
