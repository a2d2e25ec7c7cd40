#pragma once
#include "gui/two/Two.h"
#include "alpha/Alpha.h"
