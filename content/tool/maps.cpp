#include "content/tool/content_build.h"

bool buildMaps(const ContentBuild&) { return true; }
