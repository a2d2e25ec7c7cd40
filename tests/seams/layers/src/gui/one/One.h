#pragma once
#include "alpha/Alpha.h"
#include "gui/two/Two.h"
