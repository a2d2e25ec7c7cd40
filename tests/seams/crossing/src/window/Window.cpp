#include "window/Window.h"
#include "Window.h"
#include "runner/Runner.h"
#include "shared/Shared.h"
#include <QString>
