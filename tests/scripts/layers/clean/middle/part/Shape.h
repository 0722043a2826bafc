#pragma once
#include "base/Value.h"
