#include "shell/playerlog.h"

// Placeholder until the registration window is written.
void openPlayerLog() { }
