#include "shared/Shared.h"
#include "runner/Runner.h"
#include "window/Window.h"
