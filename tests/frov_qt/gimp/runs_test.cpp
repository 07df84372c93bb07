// Filter runs of plug-in-frov-qt in a real GIMP: the interpreter's results written back, the repeat
// run from recorded settings, the parameter cache and the log file it leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "gimp_session.h"

using frov_qt_test::GimpCase;
using frov_qt_test::GimpSession;
using testing::HasSubstr;
using testing::Not;

namespace {

// One 10x8 RGB layer "L" of colour (10, 20, 30).
std::string withLayer(const std::string &body) {
  return "(let* ((img (frov-image 10 8 RGB)) (l (frov-layer img 0 0 \"L\" 10 8 RGB-IMAGE 0 0 '(10 20 30)))) " + body +
         ")";
}

const std::vector<std::string> Settings = {
    "[General]",
    // Very verbose into the log file: the worker logs its command line there.
    "OutputMessageMode=5",
    "",
    "[LastExecution]",
    "host_gimp\\FilterName=Recorded",
    "host_gimp\\Command=u",
    "host_gimp\\Arguments=\"\\\"{3}{say \\\\\\\"hi\\\\\\\"}\\\"\"",
    "host_gimp\\QuotedParameters=01",
    "host_gimp\\FilterHash=0123abcd",
    "host_gimp\\InputMode=1",
    "host_gimp\\OutputMode=1",
};

class GimpRuns : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = new GimpSession(
        {
            {"run_in_place", withLayer("(frov-call img 1 1 0 \"\") (frov-describe-image \"[after]\" img)")},
            {"run_new_layers", withLayer("(frov-call img 1 1 1 \"u \\\"{1}\\\"\") (frov-describe-image \"[after]\" img)")},
            // A filter whose values depend on the position: a swapped axis or a lost scale shows.
            {"run_filter",
             withLayer("(frov-call img 1 1 0 \"fill x*20+y+c\") (frov-describe-image \"[after]\" img) "
                       "(frov-report \"[pixel]\" (frov-pixel l 3 2) \" \" (frov-pixel l 9 7))")},
            {"run_filter_new_layer",
             withLayer("(frov-call img 1 1 1 \"fill 255-i\") (frov-describe-image \"[after]\" img)")},
            {"run_fails", withLayer("(frov-call img 1 1 0 \"frov_qt_no_such_command\") (frov-describe-image \"[after]\" img)")},
            {"repeat", withLayer("(frov-call img 2 1 0 \"\") (frov-describe-image \"[after]\" img)")},
            // The catalogue's pattern and text filters, each once, in place.
            {"fv_grid", withLayer("(frov-call img 1 1 0 \"fv_grid 4,4,1,255,255,255,1\") "
                                  "(frov-report \"[pixel]\" (frov-pixel l 4 0) \" \" (frov-pixel l 1 1))")},
            {"fv_dots", withLayer("(frov-call img 1 1 0 \"fv_dots 4,0,0,255,255,255,1\") "
                                  "(frov-report \"[pixel]\" (frov-pixel l 2 2) \" \" (frov-pixel l 0 0))")},
            {"fv_dashed_stripes", withLayer("(frov-call img 1 1 0 \"fv_dashed_stripes 3,0,5,255,255,255,1\") "
                                            "(frov-report \"[pixel]\" (frov-pixel l 5 3) \" \" (frov-pixel l 5 1))")},
            {"fv_plasma", withLayer("(frov-call img 1 1 0 \"srand 3 fv_plasma\") (frov-describe-image \"[after]\" img)")},
            {"fv_fractal", withLayer("(frov-call img 1 1 0 \"fv_fractal\") "
                                     "(frov-report \"[pixel]\" (frov-pixel l 5 4) \" \" (frov-pixel l 0 0))")},
            {"fv_graph_formula", withLayer("(frov-call img 1 1 0 \"fv_graph_formula x,-1,1,-1,1,0,255,255,255,1\") "
                                           "(frov-report \"[pixel]\" (frov-pixel l 9 0) \" \" (frov-pixel l 0 0))")},
            {"fv_text", withLayer("(frov-call img 1 1 0 \"fv_text Hi,8,0,0,255,255,255,1\") "
                                  "(frov-describe-image \"[after]\" img)")},
            {"fv_caption", withLayer("(frov-call img 1 1 0 \"fv_caption Hi,8,0,255,255,255,0,0,0,1\") "
                                     "(frov-report \"[pixel]\" (frov-pixel l 9 7))")},
            // The morphology and segmentation filters, each once, in place; some on a layer made
            // half white first, so that an edge runs down its middle.
            {"fv_erode", withLayer("(frov-call img 1 1 0 \"fill x<5?i:255 fv_erode 1,1\") "
                                   "(frov-report \"[pixel]\" (frov-pixel l 5 3) \" \" (frov-pixel l 7 3))")},
            {"fv_dilate", withLayer("(frov-call img 1 1 0 \"fill x<5?i:255 fv_dilate 1,0\") "
                                    "(frov-report \"[pixel]\" (frov-pixel l 4 3) \" \" (frov-pixel l 2 3))")},
            {"fv_opening", withLayer("(frov-call img 1 1 0 \"fv_opening\") (frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            {"fv_closing", withLayer("(frov-call img 1 1 0 \"fv_closing\") (frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            {"fv_morphological_gradient",
             withLayer("(frov-call img 1 1 0 \"fill x<5?i:255 fv_morphological_gradient\") "
                       "(frov-report \"[pixel]\" (frov-pixel l 4 3) \" \" (frov-pixel l 1 3))")},
            {"fv_tophat", withLayer("(frov-call img 1 1 0 \"fv_tophat\") (frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            {"fv_distance_glow",
             withLayer("(frov-call img 1 1 0 \"fill x<5?i:255 fv_distance_glow 128,5\") "
                       "(frov-report \"[pixel]\" (frov-pixel l 5 3) \" \" (frov-pixel l 0 3))")},
            {"fv_label_regions", withLayer("(frov-call img 1 1 0 \"fv_label_regions\") "
                                           "(frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            {"fv_watershed", withLayer("(frov-call img 1 1 0 \"fv_watershed\") "
                                       "(frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            {"fv_region_outlines",
             withLayer("(frov-call img 1 1 0 \"fill x<5?i:255 fv_region_outlines 0,0,255,0,0,1\") "
                       "(frov-report \"[pixel]\" (frov-pixel l 4 3) \" \" (frov-pixel l 2 3))")},
            // The repair filters, each once, in place, on a pixel damaged first: (5,3) comes back to
            // the layer's colour. The transparent one runs on a layer with alpha, the mask layer's
            // mask is made by the line itself.
            {"fv_denoise", withLayer("(frov-call img 1 1 0 \"fv_denoise\") (frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            {"fv_inpaint_transparent",
             "(let* ((img (frov-image 10 8 RGB)) (l (frov-layer img 0 0 \"L\" 10 8 RGBA-IMAGE 0 0 '(10 20 30)))) "
             "(frov-call img 1 1 0 \"fill x==5&&y==3?(c<3?200:0):i fv_inpaint_transparent\") "
             "(frov-report \"[pixel]\" (frov-pixel l 5 3)))"},
            {"fv_inpaint_color_key",
             withLayer("(frov-call img 1 1 0 \"fill x==5&&y==3?(c==1)*255:i fv_inpaint_color_key 0,255,0,10\") "
                       "(frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            {"fv_inpaint_mask_layer",
             withLayer("(frov-call img 1 1 0 \"+fill x==5&&y==3?255:0 fill[0] x==5&&y==3?200:i "
                       "fv_inpaint_mask_layer 1\") (frov-report \"[pixel]\" (frov-pixel l 5 3))")},
            // The 3D filters, each once, in place, on a layer made half white first: a step
            // down its middle that the relief lights and the contour line follows.
            {"fv_relief", withLayer("(frov-call img 1 1 0 \"fill x<5?i:255 fv_relief 16,180,45\") "
                                    "(frov-report \"[pixel]\" (frov-pixel l 4 3) \" \" (frov-pixel l 1 3))")},
            {"fv_contour_lines", withLayer("(frov-call img 1 1 0 \"fill x<5?i:255 fv_contour_lines 1,255,0,0,1\") "
                                           "(frov-report \"[pixel]\" (frov-pixel l 4 3) \" \" (frov-pixel l 3 3))")},
        },
        Settings);
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  static GimpSession *session;
};
GimpSession *GimpRuns::session = nullptr;

TEST_F(GimpRuns, ACommandRunsThroughTheInterpreterAndItsResultsGoBack) {
  const std::string inPlace = session->output("run_in_place");
  EXPECT_THAT(inPlace, HasSubstr("[call] status=3 values=1"));
  EXPECT_THAT(inPlace, HasSubstr("[after] image size=10,8 base=0 layers=1 active=L"));
  EXPECT_THAT(inPlace, HasSubstr("layer name=L mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=3 pixel=10,20,30"));
  const std::string newLayers = session->output("run_new_layers");
  EXPECT_THAT(newLayers, HasSubstr("[call] status=3 values=1"));
  EXPECT_THAT(newLayers, HasSubstr("layers=2"));
}

TEST_F(GimpRuns, AFiltersPixelsReachTheLayer) {
  const std::string inPlace = session->output("run_filter");
  EXPECT_THAT(inPlace, HasSubstr("[call] status=3 values=1"));
  EXPECT_THAT(inPlace, HasSubstr("layer name=L mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=3 pixel=0,1,2"));
  EXPECT_THAT(inPlace, HasSubstr("[pixel] 62,63,64 187,188,189"));
  const std::string newLayer = session->output("run_filter_new_layer");
  EXPECT_THAT(newLayer, HasSubstr("[call] status=3 values=1"));
  // The new layer on top holds the result, the input keeps its colour.
  EXPECT_THAT(newLayer, HasSubstr("layers=2"));
  EXPECT_THAT(newLayer, HasSubstr("size=10,8 bpp=3 pixel=245,235,225"));
  EXPECT_THAT(newLayer, HasSubstr("layer name=L mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=3 pixel=10,20,30"));
}

TEST_F(GimpRuns, AFailingCommandChangesNothingAndTellsWhy) {
  const std::string o = session->output("run_fails");
  EXPECT_THAT(o, HasSubstr("[call] status=0 values=2 message=*** Error in ./ *** Unknown command or filename "
                           "'frov_qt_no_such_command'"));
  EXPECT_THAT(o, HasSubstr("layers=1"));
}

TEST_F(GimpRuns, ThePatternAndTextFiltersOfTheCatalogueRun) {
  const struct {
    const char *name, *expected;
  } cases[] = {
      {"fv_grid", "[pixel] 255,255,255 10,20,30"},
      {"fv_dots", "[pixel] 255,255,255 10,20,30"},
      {"fv_dashed_stripes", "[pixel] 255,255,255 10,20,30"},
      {"fv_plasma", "[after] image size=10,8 base=0 layers=1 active=L"},
      // The centre is in the Mandelbrot set: black.
      {"fv_fractal", "[pixel] 0,0,0 "},
      // A rising line to the top right corner; the top left one untouched.
      {"fv_graph_formula", "[pixel] 255,255,255 10,20,30"},
      {"fv_text", "[after] image size=10,8 base=0 layers=1 active=L"},
      // The band covers the layer, black where the text leaves it.
      {"fv_caption", "[pixel] 0,0,0"},
  };
  for (const auto &c : cases) {
    const std::string o = session->output(c.name);
    EXPECT_THAT(o, HasSubstr("[call] status=3 values=1")) << c.name;
    EXPECT_THAT(o, HasSubstr(c.expected)) << c.name;
  }
}

TEST_F(GimpRuns, TheMorphologyAndSegmentationFiltersOfTheCatalogueRun) {
  const struct {
    const char *name, *expected;
  } cases[] = {
      // The disc of radius 1 darkens x = 5, next to the edge; x = 7 stays white.
      {"fv_erode", "[pixel] 10,20,30 255,255,255"},
      {"fv_dilate", "[pixel] 255,255,255 10,20,30"},
      // A flat layer: opening and closing keep it, the top-hat finds no detail.
      {"fv_opening", "[pixel] 10,20,30"},
      {"fv_closing", "[pixel] 10,20,30"},
      {"fv_morphological_gradient", "[pixel] 245,235,225 0,0,0"},
      {"fv_tophat", "[pixel] 0,0,0"},
      // White on the bright half, black five pixels away from it.
      {"fv_distance_glow", "[pixel] 255,255,255 0,0,0"},
      // One region, label 0; the threshold seeds one dark region, label 1.
      {"fv_label_regions", "[pixel] 80,160,40"},
      {"fv_watershed", "[pixel] 127,32,0"},
      // The outline runs along the dark side of the edge.
      {"fv_region_outlines", "[pixel] 255,0,0 10,20,30"},
  };
  for (const auto &c : cases) {
    const std::string o = session->output(c.name);
    EXPECT_THAT(o, HasSubstr("[call] status=3 values=1")) << c.name;
    EXPECT_THAT(o, HasSubstr(c.expected)) << c.name;
  }
}

TEST_F(GimpRuns, TheRepairFiltersOfTheCatalogueRun) {
  const struct {
    const char *name, *expected;
  } cases[] = {
      // A flat layer stays flat.
      {"fv_denoise", "[pixel] 10,20,30"},
      // The transparent pixel takes its neighbours' colour and becomes opaque.
      {"fv_inpaint_transparent", "[pixel] 10,20,30,255"},
      {"fv_inpaint_color_key", "[pixel] 10,20,30"},
      {"fv_inpaint_mask_layer", "[pixel] 10,20,30"},
  };
  for (const auto &c : cases) {
    const std::string o = session->output(c.name);
    EXPECT_THAT(o, HasSubstr("[call] status=3 values=1")) << c.name;
    EXPECT_THAT(o, HasSubstr(c.expected)) << c.name;
  }
}

TEST_F(GimpRuns, TheThreeDFiltersOfTheCatalogueRun) {
  const struct {
    const char *name, *expected;
  } cases[] = {
      // The foot of the step faces the light from the left: brighter; the flat part keeps its colour.
      {"fv_relief", "[pixel] 14,28,42 10,20,30"},
      // The one level, halfway up the step, crosses it between columns 4 and 5.
      {"fv_contour_lines", "[pixel] 255,0,0 10,20,30"},
  };
  for (const auto &c : cases) {
    const std::string o = session->output(c.name);
    EXPECT_THAT(o, HasSubstr("[call] status=3 values=1")) << c.name;
    EXPECT_THAT(o, HasSubstr(c.expected)) << c.name;
  }
}

TEST_F(GimpRuns, TheRepeatRunReplaysTheRecordedFilterAndKeepsWhatItReturned) {
  const std::string o = session->output("repeat");
  EXPECT_THAT(o, HasSubstr("[call] status=3 values=1"));
  // The recorded output mode: a new layer.
  EXPECT_THAT(o, HasSubstr("layers=2"));
  const std::string settings = session->file(std::string(".config/") + FROV_QT_ORGANIZATION_NAME + "/frov_qt.conf");
  EXPECT_THAT(settings, HasSubstr("host_gimp\\FrovStatus=3, say \\\"hi\\\""));
  EXPECT_THAT(settings, HasSubstr("host_gimp\\Arguments=\"3,\\\"say \\\\\\\"hi\\\\\\\"\\\"\""));
}

TEST_F(GimpRuns, TheParameterCacheHoldsTheRepeatRunsValues) {
  const std::string file = session->file("frov/frov_qt_params.dat");
  ASSERT_FALSE(file.empty());
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  const QJsonDocument document =
      QJsonDocument::fromBinaryData(qUncompress(QByteArray(file.data(), (int)file.size())), QJsonDocument::Validate);
  QT_WARNING_POP
  const QJsonArray values = document.object().value("0123abcd").toObject().value("parameters").toArray();
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[0].toString().toStdString(), "3");
  EXPECT_EQ(values[1].toString().toStdString(), "say \"hi\"");
}

TEST_F(GimpRuns, TheLogFileHoldsTheCommandLinesOfTheRuns) {
  const std::string log = session->file("frov/frov_qt_log");
  EXPECT_THAT(log, HasSubstr("[frov_gimp_qt] v 0 u \"{3}{say \\\"hi\\\"}\""));
  // Non-interactive runs speak as the setting asks too, their errors included.
  EXPECT_THAT(log, HasSubstr("\n[frov_gimp_qt] v 0 skip 0 fill 255-i\n"));
  EXPECT_THAT(log, HasSubstr("[frov_gimp_qt]./error/ When running command 'v 0 skip 0 frov_qt_no_such_command', "
                             "this error occured:\n*** Error in ./ *** Unknown command or filename "
                             "'frov_qt_no_such_command'.\n"));
}

// A user's locale that writes numbers with a decimal comma, compiled into a folder of the test's
// own: the machine need not have one installed. Empty when it cannot be made.
std::string decimalCommaLocales() {
  char pattern[] = "/tmp/frov_qt_locales_XXXXXX";
  if (!mkdtemp(pattern)) return "";
  const std::string folder = pattern, locale = folder + "/de_DE.UTF-8";
  std::vector<std::string> args = {"localedef", "-i", "de_DE", "-f", "UTF-8", locale};
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // It may warn and exit with 1 over characters it cannot define; what counts is the numeric part.
  if (posix_spawnp(&pid, "localedef", &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::filesystem::exists(locale + "/LC_NUMERIC") ? folder : "";
}

// The plug-in under a user's locale with a decimal comma: the interpreter still reads and writes
// numbers with a point.
class GimpLocale : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    locales = decimalCommaLocales();
    if (locales.empty()) return;
    session = new GimpSession(
        {{"comma_locale", withLayer("(frov-call img 1 1 0 \"fill 100.75 name name({1/4})\") "
                                    "(frov-describe-image \"[after]\" img)")}},
        {}, {"LOCPATH=" + locales, "LC_ALL=", "LC_NUMERIC=de_DE.UTF-8"});
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
    if (!locales.empty()) std::filesystem::remove_all(locales);
  }
  static GimpSession *session;
  static std::string locales;
};
GimpSession *GimpLocale::session = nullptr;
std::string GimpLocale::locales;

TEST_F(GimpLocale, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  ASSERT_NE(session, nullptr) << "no locale with a decimal comma could be made (localedef and the locales "
                                 "package are needed)";
  const std::string o = session->output("comma_locale");
  EXPECT_THAT(o, HasSubstr("[call] status=3 values=1"));
  EXPECT_THAT(o, HasSubstr("layer name=0.25 "));
  EXPECT_THAT(o, HasSubstr("pixel=101,101,101"));
}

}  // namespace
