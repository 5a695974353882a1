#include "content/tool/content_build.h"

bool buildTextures(const ContentBuild&) { return true; }
