// A benchmark-only GIMP plug-in: times the plug-in's layer exchange (read, the interpreter's run
// of the command, write-back), the editor's protocol alone, the editor's own invert and levels, and a whole
// call of plug-in-frov-qt, all on the same layer in one session; checks the exchange's pixels. A second
// procedure times whole calls of plug-in-frov-qt against plug-ins of GIMP's own on one small layer.
#include <gegl.h>
#include <libgimp/gimp.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frov_qt/host/gimp_layers.h"
#include "frov_qt/host/host.h"
#include "frov_qt/processing/filter_sync_runner.h"
#include "frov_qt/processing/updater.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template<typename F>
double timed(F &&f) {
  const double start = seconds();
  f();
  return seconds() - start;
}

void query() {
  static GimpParamDef args[] = {
      {GIMP_PDB_INT32, (gchar *)"run_mode", (gchar *)"Run mode"},
      {GIMP_PDB_IMAGE, (gchar *)"image", (gchar *)"Image, its active layer timed"},
      {GIMP_PDB_INT32, (gchar *)"repeats", (gchar *)"Number of timed rounds"},
      {GIMP_PDB_STRING, (gchar *)"command", (gchar *)"Command that inverts the layer, run by the interpreter"},
  };
  gimp_install_procedure("plug-in-frov-qt-bench-exchange", "Times the layer exchange", "Benchmark only", "bench",
                         "bench", "2024", nullptr, "RGB*, GRAY*", GIMP_PLUGIN, G_N_ELEMENTS(args), 0, args, nullptr);
  gimp_install_procedure("plug-in-frov-qt-bench-calls", "Times whole plug-in calls", "Benchmark only", "bench",
                         "bench", "2024", nullptr, "RGB*, GRAY*", GIMP_PLUGIN, G_N_ELEMENTS(args), 0, args, nullptr);
}

// The layer's values in its own format, as bytes.
std::vector<std::uint8_t> fetchNative(gint32 layer, double &time) {
  GeglBuffer *const buffer = gimp_drawable_get_buffer(layer);
  const Babl *const format = gimp_drawable_get_format(layer);
  const GeglRectangle rect = {0, 0, gimp_drawable_width(layer), gimp_drawable_height(layer)};
  std::vector<std::uint8_t> values((std::size_t)rect.width * rect.height * babl_format_get_bytes_per_pixel(format));
  time = timed([&] { gegl_buffer_get(buffer, &rect, 1.0, format, values.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE); });
  g_object_unref(buffer);
  return values;
}

// Through the shadow buffer with undo, as an in-place write-back must.
double storeNative(gint32 layer, const std::vector<std::uint8_t> &values) {
  return timed([&] {
    GeglBuffer *const shadow = gimp_drawable_get_shadow_buffer(layer);
    const GeglRectangle rect = {0, 0, gimp_drawable_width(layer), gimp_drawable_height(layer)};
    gegl_buffer_set(shadow, &rect, 0, gimp_drawable_get_format(layer), values.data(), GEGL_AUTO_ROWSTRIDE);
    g_object_unref(shadow);
    gimp_drawable_merge_shadow(layer, TRUE);
    gimp_drawable_update(layer, rect.x, rect.y, rect.width, rect.height);
  });
}

// An 8-bit or float pattern where neighbours differ, written straight into the layer.
void fillPattern(gint32 layer) {
  const int w = gimp_drawable_width(layer), h = gimp_drawable_height(layer);
  const int channels = (gimp_drawable_is_rgb(layer) ? 3 : 1) + (gimp_drawable_has_alpha(layer) ? 1 : 0);
  std::vector<float> values((std::size_t)w * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        values[((std::size_t)y * w + x) * channels + c] = (float)((x * 7 + y * 13 + c * 51) & 255) / 255.0f;
  GeglBuffer *const buffer = gimp_drawable_get_buffer(layer);
  const GeglRectangle rect = {0, 0, w, h};
  gegl_buffer_set(buffer, &rect, 0, FrovQt::Gimp::floatFormat(channels), values.data(), GEGL_AUTO_ROWSTRIDE);
  g_object_unref(buffer);
  gimp_drawable_update(layer, 0, 0, w, h);
}

// The layer's values as the plug-in sees them, R'G'B' floats in [0, 1].
std::vector<float> fetchFloats(gint32 layer) {
  GeglBuffer *const buffer = gimp_drawable_get_buffer(layer);
  const int channels = (gimp_drawable_is_rgb(layer) ? 3 : 1) + (gimp_drawable_has_alpha(layer) ? 1 : 0);
  const GeglRectangle rect = {0, 0, gimp_drawable_width(layer), gimp_drawable_height(layer)};
  std::vector<float> values((std::size_t)rect.width * rect.height * channels);
  gegl_buffer_get(buffer, &rect, 1.0, FrovQt::Gimp::floatFormat(channels), values.data(), GEGL_AUTO_ROWSTRIDE,
                  GEGL_ABYSS_NONE);
  g_object_unref(buffer);
  return values;
}

// Exchange in place: the layer's values after must be the pointwise inverse of those before,
// exactly for 8-bit layers, within the precision's rounding for the others (8-bit linear values
// are coarse near black once seen in gamma space).
bool inverted(gint32 layer, const std::vector<std::uint8_t> &bytesBefore, const std::vector<float> &floatsBefore) {
  double ignored = 0;
  if (gimp_image_get_precision(gimp_item_get_image(layer)) == GIMP_PRECISION_U8_GAMMA) {
    const std::vector<std::uint8_t> after = fetchNative(layer, ignored);
    if (bytesBefore.size() != after.size()) return false;
    for (std::size_t i = 0; i < after.size(); ++i)
      if (after[i] != 255 - bytesBefore[i]) return false;
    return true;
  }
  const std::vector<float> after = fetchFloats(layer);
  if (floatsBefore.size() != after.size()) return false;
  const float tolerance = gimp_image_get_precision(gimp_item_get_image(layer)) < GIMP_PRECISION_U16_LINEAR ? 0.06f : 2e-3f;
  for (std::size_t i = 0; i < after.size(); ++i)
    if (!(std::fabs(after[i] - (1 - floatsBefore[i])) < tolerance)) return false;
  return true;
}

void bench(const GimpParam *param) {
  const gint32 image = param[1].data.d_image;
  const int repeats = param[2].data.d_int32;
  const char *const command = param[3].data.d_string;
  FrovQt::Gimp::currentImage = image;
  const gint32 layer = gimp_image_get_active_layer(image);
  std::printf("[bench] layer=%dx%dx%d precision=%d\n", gimp_drawable_width(layer), gimp_drawable_height(layer),
              (int)gimp_drawable_bpp(layer), (int)gimp_image_get_precision(image));
  fillPattern(layer);
  if (FrovStdLib::Array.isEmpty()) FrovStdLib::Array = FrovStdLib::builtinText();
  for (int r = 0; r < repeats; ++r) {
    double fetch = 0, ignored = 0;
    const std::vector<std::uint8_t> before = fetchNative(layer, fetch);
    const double store = storeNative(layer, before);
    const double invert = timed([&] { gimp_drawable_invert(layer, FALSE); });
    gimp_drawable_invert(layer, FALSE);
    const double levels = timed([&] { gimp_drawable_levels(layer, GIMP_HISTOGRAM_VALUE, 0.1, 0.9, TRUE, 1.2, 0.0, 1.0, TRUE); });
    const std::vector<std::uint8_t> bytesBefore = fetchNative(layer, ignored);
    const std::vector<float> floatsBefore = fetchFloats(layer);

    LumoList<float> images;
    LumoList<char> names;
    FrovQt::InputLayers inputs;
    const double read = timed([&] { inputs = frov_qt_get_cropped_images(images, names, -1, -1, -1, -1, FrovQt::Active); });
    // As a windowless run does it: a new interpreter with the library text, then the command.
    QString error;
    const double run = timed([&] {
      FilterSyncRunner runner(nullptr, "bench", "skip 0", QString::fromUtf8(command), QString(), FrovQt::Quiet);
      runner.swapImages(images);
      runner.setImageNames(names);
      runner.run();
      runner.swapImages(images);
      names = runner.imageNames();
      error = runner.errorMessage();
    });
    if (!error.isEmpty()) std::printf("[bench] the command failed: %s\n", error.toUtf8().constData());
    const double write = timed([&] { frov_qt_output_images(images, names, FrovQt::InPlace, nullptr, inputs); });
    const bool right = inverted(layer, bytesBefore, floatsBefore);

    gint count = 0;
    GimpParam *values = nullptr;
    const double call = timed([&] {
      values = gimp_run_procedure("plug-in-frov-qt", &count, GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE, GIMP_PDB_IMAGE,
                                  image, GIMP_PDB_DRAWABLE, layer, GIMP_PDB_INT32, 1, GIMP_PDB_INT32, 0,
                                  GIMP_PDB_STRING, command, GIMP_PDB_END);
    });
    const int status = count > 0 ? (int)values[0].data.d_status : -1;
    gimp_destroy_params(values, count);
    std::printf("[bench] fetch=%.4f store=%.4f invert=%.4f levels=%.4f read=%.4f run=%.4f write=%.4f call=%.4f "
                "status=%d right=%d\n",
                fetch, store, invert, levels, read, run, write, call, status, right ? 1 : 0);
    std::fflush(stdout);
  }
}

// The status of a finished call, -1 when it gave none; its values are freed.
int statusOf(GimpParam *values, gint count) {
  const int status = count > 0 ? (int)values[0].data.d_status : -1;
  gimp_destroy_params(values, count);
  return status;
}

// Whole calls on the active layer, in rounds whose order alternates: plug-in-frov-qt with the
// command, GIMP's despeckle (a plug-in process of its own, like ours) and GIMP's gauss (run inside
// the editor: no process is started).
void benchCalls(const GimpParam *param) {
  const gint32 image = param[1].data.d_image;
  const int repeats = param[2].data.d_int32;
  const char *const command = param[3].data.d_string;
  const gint32 layer = gimp_image_get_active_layer(image);
  std::printf("[calls] layer=%dx%d\n", gimp_drawable_width(layer), gimp_drawable_height(layer));
  for (int r = 0; r < repeats; ++r) {
    double times[3] = {0, 0, 0};
    int statuses[3] = {-1, -1, -1};
    for (int k = 0; k < 3; ++k) {
      const int which = (k + r) % 3;
      gint count = 0;
      GimpParam *values = nullptr;
      times[which] = timed([&] {
        if (which == 0)
          values = gimp_run_procedure("plug-in-frov-qt", &count, GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE,
                                      GIMP_PDB_IMAGE, image, GIMP_PDB_DRAWABLE, layer, GIMP_PDB_INT32, 1,
                                      GIMP_PDB_INT32, 0, GIMP_PDB_STRING, command, GIMP_PDB_END);
        else if (which == 1)
          values = gimp_run_procedure("plug-in-despeckle", &count, GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE,
                                      GIMP_PDB_IMAGE, image, GIMP_PDB_DRAWABLE, layer, GIMP_PDB_INT32, 1,
                                      GIMP_PDB_INT32, 0, GIMP_PDB_INT32, -1, GIMP_PDB_INT32, 256, GIMP_PDB_END);
        else
          values = gimp_run_procedure("plug-in-gauss", &count, GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE,
                                      GIMP_PDB_IMAGE, image, GIMP_PDB_DRAWABLE, layer, GIMP_PDB_FLOAT, 1.0,
                                      GIMP_PDB_FLOAT, 1.0, GIMP_PDB_INT32, 0, GIMP_PDB_END);
      });
      statuses[which] = statusOf(values, count);
    }
    std::printf("[calls] frov=%.4f despeckle=%.4f gauss=%.4f frov_status=%d despeckle_status=%d gauss_status=%d\n",
                times[0], times[1], times[2], statuses[0], statuses[1], statuses[2]);
    std::fflush(stdout);
  }
}

void run(const gchar *name, gint, const GimpParam *param, gint *nreturn_vals, GimpParam **return_vals) {
  static GimpParam values[1];
  gegl_init(nullptr, nullptr);
  gimp_plugin_enable_precision();
  if (std::string(name) == "plug-in-frov-qt-bench-calls") benchCalls(param);
  else bench(param);
  *nreturn_vals = 1;
  *return_vals = values;
  values[0].type = GIMP_PDB_STATUS;
  values[0].data.d_status = GIMP_PDB_SUCCESS;
}

const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, query, run};

}  // namespace

MAIN()
