#include "runner/Runner.h"
#include "shared/Shared.h"
#include <window/Window.h>
