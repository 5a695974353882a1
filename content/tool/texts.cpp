#include "content/tool/content_build.h"

bool buildTexts(const ContentBuild&) { return true; }
