#include "base/Value.h"
#include "top/Scene.h"
