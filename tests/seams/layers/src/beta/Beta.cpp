#include "beta/Beta.h"
#include "alpha/Alpha.h"
