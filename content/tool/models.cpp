#include "content/tool/content_build.h"

bool buildModels(const ContentBuild&) { return true; }
