#pragma once
#include "gui/one/One.h"
