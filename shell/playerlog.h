#pragma once

// Opens the registration window as a child of the main window.
void openPlayerLog();
