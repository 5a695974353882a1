#include "content/tool/content_build.h"

bool buildUnits(const ContentBuild&) { return true; }
