#pragma once
#include "alpha/Missing.h"
#include <vector>
