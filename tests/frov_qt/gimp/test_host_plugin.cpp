// A test-only GIMP plug-in around the host adapter: reads layers, changes them as told, writes
// them back, and reports what it saw; it also calls plug-in-frov-qt and reports the status, and
// reports digests of the layers' values.
#include <gegl.h>
#include <libgimp/gimp.h>

#include <exception>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "frov_qt/host/gimp_layers.h"
#include "frov_qt/host/host.h"
#include "frov_qt/processing/layer_pixels.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

// Registers the three test procedures with GIMP. The handlers read their arguments by position, so
// the order of each table is fixed: in the round trip, param[4] is the changes string and param[5]
// the region.
void query() {
  static GimpParamDef roundtripArgs[] = {
      {GIMP_PDB_INT32, (gchar *)"run_mode", (gchar *)"Run mode"},
      {GIMP_PDB_IMAGE, (gchar *)"image", (gchar *)"Image"},
      {GIMP_PDB_INT32, (gchar *)"input", (gchar *)"Input layers mode"},
      {GIMP_PDB_INT32, (gchar *)"output", (gchar *)"Output mode"},
      {GIMP_PDB_STRING, (gchar *)"changes", (gchar *)"';'-separated changes: names=a|b, invert, size=W,H, "
                                                     "spectrum=N, drop=I, keep=N, make=W,H,C, append, select=X,Y,W,H, "
                                                     "reduce=ZOOM (a reduced read checked first)"},
      {GIMP_PDB_STRING, (gchar *)"region", (gchar *)"x,y,w,h fractions, or empty for the whole area"},
  };
  // No return values are declared here or below: what a procedure saw leaves only through
  // messages, and the menu label is null because scripts call it by name.
  gimp_install_procedure("plug-in-frov-qt-test-roundtrip", "Host adapter round trip", "Test only", "test",
                         "test", "2024", nullptr, "RGB*, GRAY*", GIMP_PLUGIN, G_N_ELEMENTS(roundtripArgs), 0,
                         roundtripArgs, nullptr);
  static GimpParamDef callArgs[] = {
      {GIMP_PDB_INT32, (gchar *)"run_mode", (gchar *)"Run mode"},
      {GIMP_PDB_IMAGE, (gchar *)"image", (gchar *)"Image"},
      {GIMP_PDB_INT32, (gchar *)"frov_run_mode", (gchar *)"Run mode given to plug-in-frov-qt"},
      {GIMP_PDB_INT32, (gchar *)"input", (gchar *)"Input layers mode"},
      {GIMP_PDB_INT32, (gchar *)"output", (gchar *)"Output mode"},
      {GIMP_PDB_STRING, (gchar *)"command", (gchar *)"Command"},
  };
  gimp_install_procedure("plug-in-frov-qt-test-call", "Calls plug-in-frov-qt and reports its status", "Test only",
                         "test", "test", "2024", nullptr, "RGB*, GRAY*", GIMP_PLUGIN, G_N_ELEMENTS(callArgs), 0,
                         callArgs, nullptr);
  static GimpParamDef digestArgs[] = {
      {GIMP_PDB_INT32, (gchar *)"run_mode", (gchar *)"Run mode"},
      {GIMP_PDB_IMAGE, (gchar *)"image", (gchar *)"Image"},
  };
  gimp_install_procedure("plug-in-frov-qt-test-digest", "Reports the MD5 of every layer's values in its own format",
                         "Test only", "test", "test", "2024", nullptr, "RGB*, GRAY*", GIMP_PLUGIN,
                         G_N_ELEMENTS(digestArgs), 0, digestArgs, nullptr);
}

void report(const QString &text) { gimp_message(text.toUtf8().constData()); }

// Edits the results as a filter would, between the read and the write back. Changes apply from
// left to right, so order counts: with one layer, "append;names=a|b" names the results a and b,
// while "names=a|b;append" drops b and copies the name a. A key without a branch here, such as
// reduce, is passed over.
void applyChanges(gint32 image, LumoList<float> &images, LumoList<char> &names, const QString &changes) {
  for (const QString &change : changes.split(';', Qt::SkipEmptyParts)) {
    // The value is all that follows the first '=', so a name may hold one itself: "names=a=b|c"
    // gives the names "a=b" and "c".
    const QString key = change.section('=', 0, 0), value = change.section('=', 1);
    if (key == "names") {
      const QStringList list = value.split('|');
      // The shorter list ends the loop: surplus new names are ignored, and layers without a new
      // name keep theirs.
      for (int i = 0; i < list.size() && i < (int)names.size(); ++i)
        Lumo<char>::string(list[i].toUtf8().constData()).move_to(names[(unsigned int)i]);
    } else if (key == "invert") {
      // Every channel is inverted, alpha included: 10 becomes 245, and an opaque 255 becomes 0.
      for (unsigned int i = 0; i < images.size(); ++i)
        for (float &v : images[i]) v = 255 - v;
    } else if (key == "size") {
      const int w = value.section(',', 0, 0).toInt(), h = value.section(',', 1, 1).toInt();
      for (unsigned int i = 0; i < images.size(); ++i) images[i].resize(w, h, 1, -100, 1);
    } else if (key == "spectrum") {
      for (unsigned int i = 0; i < images.size(); ++i) images[i].resize(-100, -100, 1, value.toInt(), 1);
    } else if (key == "drop") {
      // The entry is emptied but stays in the list, so the results after it keep their index and
      // still match their names and layer records.
      images[value.toUInt()].assign();
    } else if (key == "keep") {
      while (images.size() > value.toUInt()) images.remove(images.size() - 1);
    } else if (key == "make") {  // one more result made from nothing: W,H,C filled with 128
      // A missing part reads as an empty string and so as 0; "4,3,2" makes a 4x3 result with two
      // channels.
      const QStringList size = value.split(',');
      images.insert(Lumo<float>(size.value(0).toUInt(), size.value(1).toUInt(), 1, size.value(2).toUInt(), 128.0f));
      names.insert(Lumo<char>::string("name(made)"));
    } else if (key == "append") {  // one more result: a copy of the first
      images.insert(images[0], ~0U, false);
      names.insert(names[0], ~0U, false);
    } else if (key == "select") {  // the user selects another rectangle while the filter runs
      const QStringList r = value.split(',');
      // This touches the image in GIMP and not the lists, so the write that follows meets another
      // selection than the read did.
      gimp_image_select_rectangle(image, GIMP_CHANNEL_OP_REPLACE, r.value(0).toDouble(), r.value(1).toDouble(),
                                  r.value(2).toDouble(), r.value(3).toDouble());
    }
  }
}

// Reads the layers through the host adapter, reports them, checks any reduced reads, applies the
// changes and writes the results back. Each stage sends its own tagged message: [read], [reduce],
// [write].
void roundtrip(const GimpParam *param, GimpPDBStatusType &status) {
  // The adapter calls below take no image argument, so this has to be set before the first of
  // them.
  FrovQt::Gimp::currentImage = param[1].data.d_image;
  const auto input = (FrovQt::InputMode)param[2].data.d_int32;
  const auto output = (FrovQt::OutputMode)param[3].data.d_int32;
  // Four times -1 means the whole area and stays so when the region is empty. "0.5,0,0.5,1"
  // selects the right half at full height.
  double x = -1, y = -1, w = -1, h = -1;
  const QString region = QString::fromUtf8(param[5].data.d_string);
  if (!region.isEmpty()) {
    const QStringList parts = region.split(',');
    x = parts.value(0).toDouble(), y = parts.value(1).toDouble(), w = parts.value(2).toDouble(),
    h = parts.value(3).toDouble();
  }
  int ew = 0, eh = 0;
  frov_qt_get_layers_extent(&ew, &eh, input);
  report(QString("[read] extent=%1,%2").arg(ew).arg(eh));
  LumoList<float> images;
  LumoList<char> names;
  // The returned records describe the layers as read. They are kept unchanged up to the write,
  // which needs them next to the changed images.
  const FrovQt::InputLayers layers = frov_qt_get_cropped_images(images, names, x, y, w, h, input);
  for (unsigned int i = 0; i < images.size(); ++i) {
    const Lumo<float> &img = images[i];
    QString pixel, last, mean;
    // Three probes per channel: the first pixel, the one in the opposite corner, and the mean, so
    // a shifted or cropped read shows even when one corner agrees. An image without channels
    // leaves all three empty, reported as "-".
    for (int c = 0; c < img.spectrum(); ++c) {
      pixel += QString(c ? ",%1" : "%1").arg((double)img(0, 0, 0, c));
      last += QString(c ? ",%1" : "%1").arg((double)img(img.width() - 1, img.height() - 1, 0, c), 0, 'f', 3);
      double sum = 0;
      // These x and y hide the region's variables of the same name, which must survive for the
      // reduced read further down.
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += img(x, y, 0, c);
      mean += QString(c ? ",%1" : "%1").arg(sum / ((double)img.width() * img.height()), 0, 'f', 3);
    }
    QString name = names[i].is_empty() ? QString("<none>") : QString::fromUtf8(names[i].data());
    // Control characters 21 and 22 are spelled out, so that they can be seen and matched in the
    // message text.
    name.replace(QChar(21), "{21}").replace(QChar(22), "{22}");
    // QString::arg fills the lowest numbered marker left, so the name, as %11, goes in last
    // although it stands before %9. A layer name that itself contains "%1" is then not taken for a
    // marker by a later arg.
    report(QString("[read] %1 size=%2,%3,%4 record=%5,%6,%7 pixel=%8 name=%11 last=%9 mean=%10")
               .arg(i)
               .arg(img.width())
               .arg(img.height())
               .arg(img.spectrum())
               .arg(layers[i].width)
               .arg(layers[i].height)
               .arg(layers[i].spectrum)
               .arg(pixel.isEmpty() ? QString("-") : pixel)
               .arg(last.isEmpty() ? QString("-") : last)
               .arg(mean.isEmpty() ? QString("-") : mean)
               .arg(name));
  }
  report(QString("[read] count=%1").arg(images.size()));
  // A reduced read against the full one reduced afterwards: the same values, exactly.
  const QString changes = QString::fromUtf8(param[4].data.d_string);
  // This runs before applyChanges, while the images still hold the values of the full read.
  for (const QString &change : changes.split(';', Qt::SkipEmptyParts)) {
    if (change.section('=', 0, 0) != "reduce") continue;
    const double zoom = change.section('=', 1).toDouble();
    LumoList<float> reduced;
    LumoList<char> reducedNames;
    const FrovQt::InputLayers reducedLayers =
        frov_qt_get_cropped_images(reduced, reducedNames, x, y, w, h, input, zoom);
    // The counts are compared first because the loop indexes both lists. It stops at the first
    // difference, so the reported sizes end with the image that differed.
    bool same = reduced.size() == images.size() && reducedLayers.size() == layers.size();
    QString sizes;
    for (unsigned int i = 0; same && i < images.size(); ++i) {
      // Reduces a copy, since the full-size image is needed for further zooms and for the write.
      Lumo<float> expected(images[i]);
      FrovQt::reduceForZoom(expected, zoom);
      // The records must keep the full layer size even when the pixels are reduced. Equal
      // dimensions are also what makes the value loop below valid for both images.
      same = reduced[i].is_sameXYZC(expected) && reducedLayers[i].width == layers[i].width &&
             reducedLayers[i].height == layers[i].height;
      for (unsigned int k = 0; same && k < expected.size(); ++k) same = reduced[i][k] == expected[k];
      sizes += QString(i ? " %1x%2" : "%1x%2").arg(reduced[i].width()).arg(reduced[i].height());
    }
    report(QString("[reduce] zoom=%1 same=%2 sizes=%3").arg(zoom).arg(same ? 1 : 0).arg(sizes));
  }
  applyChanges(FrovQt::Gimp::currentImage, images, names, QString::fromUtf8(param[4].data.d_string));
  try {
    // The list is counted again after the write, so "left" tells how many entries the adapter left
    // in it.
    const bool written = frov_qt_output_images(images, names, output, nullptr, layers);
    report(QString("[write] written=%1 left=%2").arg(written ? 1 : 0).arg(images.size()));
  } catch (const std::exception &e) {
    report(QString("[write] error=%1").arg(QString::fromUtf8(e.what())));
  }
  // Success even after a caught exception: the status says that the test procedure ran, the
  // [write] message how the write ended.
  status = GIMP_PDB_SUCCESS;
}

// Runs the real plug-in through GIMP's procedure database and reports how it ended: a good run
// gives status=3 values=1, a failed one status=0 with the error text as second value.
void call(const GimpParam *param, GimpPDBStatusType &status) {
  gint count = 0;
  const gint32 image = param[1].data.d_image;
  // The arguments are type and value pairs closed by GIMP_PDB_END; the compiler doesn't check them
  // against the procedure. The drawable is the image's active one, as the caller passes none.
  GimpParam *const values = gimp_run_procedure("plug-in-frov-qt", &count, GIMP_PDB_INT32, param[2].data.d_int32,
                                               GIMP_PDB_IMAGE, image, GIMP_PDB_DRAWABLE,
                                               gimp_image_get_active_drawable(image), GIMP_PDB_INT32,
                                               param[3].data.d_int32, GIMP_PDB_INT32, param[4].data.d_int32,
                                               GIMP_PDB_STRING, param[5].data.d_string, GIMP_PDB_END);
  // No status has the value -1, so a call that returned nothing can be told from one that failed.
  const int result = count > 0 ? (int)values[0].data.d_status : -1;
  const QString message = count > 1 && values[1].type == GIMP_PDB_STRING && values[1].data.d_string
                              ? QString::fromUtf8(values[1].data.d_string)
                              : QString();
  report(QString("[call] status=%1 values=%2 message=%3").arg(result).arg(count).arg(message));
  // The returned values belong to the caller; the message was copied into a QString before they
  // are freed.
  gimp_destroy_params(values, count);
  status = GIMP_PDB_SUCCESS;
}

// The layers' bytes as the editor keeps them, so that two ways to the same values compare exactly.
void digest(const GimpParam *param, GimpPDBStatusType &status) {
  gint count = 0;
  // Only the top level of the layer stack is listed, and the array is the caller's to free.
  gint32 *const layers = gimp_image_get_layers(param[1].data.d_image, &count);
  for (gint i = 0; i < count; ++i) {
    GeglBuffer *const buffer = gimp_drawable_get_buffer(layers[i]);
    // Reading in the layer's own format avoids a conversion that could hide or add differences.
    const Babl *const format = gimp_drawable_get_format(layers[i]);
    const GeglRectangle rect = {0, 0, gimp_drawable_width(layers[i]), gimp_drawable_height(layers[i])};
    // Rows are packed without padding: a 10x8 layer of 8-bit RGB takes 10 * 8 * 3 = 240 bytes. The
    // rectangle starts at the layer's own corner, so its position in the image doesn't affect the
    // digest.
    std::vector<guchar> values((std::size_t)rect.width * rect.height * babl_format_get_bytes_per_pixel(format));
    gegl_buffer_get(buffer, &rect, 1.0, format, values.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    g_object_unref(buffer);
    gchar *const md5 = g_compute_checksum_for_data(G_CHECKSUM_MD5, values.data(), values.size());
    gchar *const layerName = gimp_item_get_name(layers[i]);
    report(QString("[digest] layer=%1 md5=%2").arg(QString::fromUtf8(layerName)).arg(md5));
    g_free(layerName);
    g_free(md5);
  }
  g_free(layers);
  status = GIMP_PDB_SUCCESS;
}

void run(const gchar *name, gint, const GimpParam *param, gint *nreturn_vals, GimpParam **return_vals) {
  // Static because GIMP reads the array after this function has returned.
  static GimpParam values[1];
  gegl_init(nullptr, nullptr);
  // Without this GIMP offers the plug-in 8-bit formats only, and the digest of a layer of higher
  // precision would not cover its real values.
  gimp_plugin_enable_precision();
  // Stays in place when the name matches none of the procedures.
  GimpPDBStatusType status = GIMP_PDB_CALLING_ERROR;
  if (std::string(name) == "plug-in-frov-qt-test-roundtrip") roundtrip(param, status);
  else if (std::string(name) == "plug-in-frov-qt-test-call") call(param, status);
  else if (std::string(name) == "plug-in-frov-qt-test-digest") digest(param, status);
  *nreturn_vals = 1;
  *return_vals = values;
  values[0].type = GIMP_PDB_STATUS;
  values[0].data.d_status = status;
}

// The two null entries are the init and quit callbacks. The MAIN macro refers to this variable by
// its name.
const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, query, run};

}  // namespace

MAIN()
