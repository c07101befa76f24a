/*
 * Defines the global working state and its reset.
 */
#include "app/app_state.h"

AppState App;

// Whole-object assignment also resets fields added later.
void ResetAppState() { App = AppState{}; }
