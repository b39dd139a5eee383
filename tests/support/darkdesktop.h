#pragma once

// Makes the application's font and colours those of a desktop with a dark colour scheme
// and a large serif font, as a platform theme sets them once the program runs. The
// program's windows must look the same on it as anywhere else.
void imitateDarkDesktop();
