#pragma once
#include "middle/part/Shape.h"
#include "base/Value.h"
