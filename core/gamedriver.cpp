#include "core/gamedriver.h"

// Placeholder until the driver is written.
void PlayGame() { }
