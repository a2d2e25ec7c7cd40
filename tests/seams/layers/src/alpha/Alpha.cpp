#include "alpha/Alpha.h"
#include "gamma/Gamma.h"
