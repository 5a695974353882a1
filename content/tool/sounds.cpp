#include "content/tool/content_build.h"

bool buildSounds(const ContentBuild&) { return true; }
