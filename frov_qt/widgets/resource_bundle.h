// The plug-in's resource bundle: pictures and compiled translations.
#pragma once

namespace FrovQt {
// Registers the bundle, once per process. The bundle lives in a static library, whose resource
// objects the linker keeps only when something refers to them: every user of ":/" paths calls this.
void registerResources();
}  // namespace FrovQt
