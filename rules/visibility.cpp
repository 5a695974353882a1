// What the viewing player sees.

#include "rules/rules.h"

VisibilityState visibilityState;
