// GEGL's start for the plug-in's runs, and the light babl of runs that need none of its conversions.
#include "frov_qt/host/gegl_start.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gegl.h>

#include <string>

namespace {

// The folder of babl's extensions, beside the babl library this process loaded.
std::string extensionFolder() {
  Dl_info info{};
  if (!dladdr((const void *)&babl_init, &info) || !info.dli_fname) return std::string();
  const std::string library = info.dli_fname;
  const std::size_t slash = library.rfind('/');
  return slash == std::string::npos ? std::string() : library.substr(0, slash) + "/babl-0.1";
}

// One extension that every babl has; with none at all babl warns that it is broken.
std::string someExtension() {
  const std::string folder = extensionFolder();
  if (folder.empty()) return std::string();
  for (const char *name : {"u16.so", "float.so", "double.so"}) {
    const std::string path = folder + "/" + name;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return path;
  }
  return std::string();
}

// babl reads BABL_PATH once, in babl_init: a private folder that holds a link to one extension,
// removed again once GEGL has started. On any failure babl loads all of its extensions.
void startWithOneExtension() {
  const std::string extension = someExtension();
  std::string folder = std::string(g_get_tmp_dir()) + "/frov_qt_babl_XXXXXX";
  if (extension.empty() || !mkdtemp(&folder[0])) {
    gegl_init(nullptr, nullptr);
    return;
  }
  const std::string link = folder + "/" + extension.substr(extension.rfind('/') + 1);
  const bool linked = symlink(extension.c_str(), link.c_str()) == 0;
  if (linked) g_setenv("BABL_PATH", folder.c_str(), TRUE);
  gegl_init(nullptr, nullptr);
  // Programs that filters start see the system's babl again.
  if (linked) g_unsetenv("BABL_PATH");
  if (linked) unlink(link.c_str());
  rmdir(folder.c_str());
}

}  // namespace

namespace FrovQt {
namespace Gimp {

bool ownConversionsCarry(gint32 image) {
  if (!gimp_image_is_valid(image) || gimp_image_base_type(image) == GIMP_INDEXED) return false;
  const GimpPrecision precision = gimp_image_get_precision(image);
  if (precision != GIMP_PRECISION_U8_GAMMA && precision != GIMP_PRECISION_FLOAT_GAMMA) return false;
  // A profile of its own may give the layers another colour space, which babl converts.
  GimpColorProfile *const profile = gimp_image_get_color_profile(image);
  if (!profile) return true;
  g_object_unref(profile);
  return false;
}

void startGegl(bool lightBabl) {
  // The plug-in uses GEGL for its buffers only, and converts the common formats itself: not
  // loading GEGL's operation modules nor rebuilding every conversion of babl's cache saves most
  // of the start of a run.
  g_setenv("GEGL_PATH", "", TRUE);
  g_setenv("BABL_INHIBIT_CACHE", "1", TRUE);
  if (lightBabl && !g_getenv("BABL_PATH")) return startWithOneExtension();
  gegl_init(nullptr, nullptr);
}

}  // namespace Gimp
}  // namespace FrovQt
