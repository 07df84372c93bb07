// The host adapter and the plug-in's registration in a real GIMP: one batch session, many cases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gimp_session.h"

using frov_qt_test::GimpCase;
using frov_qt_test::GimpSession;
using testing::HasSubstr;
using testing::Not;

namespace {

// Stack, top to bottom: A (multiply, 50.5 %, named "A(x)"), group G holding B (hidden) and C, then D.
// C is active.
const char *const StackFixture =
    "(img (frov-image 20 10 RGB))"
    "(d (frov-layer img 0 0 \"D\" 20 10 RGB-IMAGE 0 0 '(10 20 30)))"
    "(g (frov-group img \"G\" 0))"
    "(c (frov-layer img g 0 \"C\" 8 6 RGBA-IMAGE 2 3 '(40 50 60)))"
    "(b (frov-layer img g 0 \"B\" 5 4 RGB-IMAGE 1 1 '(70 80 90)))"
    "(a (frov-layer img 0 0 \"A(x)\" 20 10 RGB-IMAGE 0 0 '(100 110 120)))"
    "(hidden (gimp-item-set-visible b FALSE))"
    "(mode (gimp-layer-set-mode a LAYER-MODE-MULTIPLY))"
    "(opacity (gimp-layer-set-opacity a 50.5))"
    "(active (gimp-image-set-active-layer img c))";

// One 10x8 RGB layer "L" of colour (10, 20, 30) at (0, 0).
const char *const OneLayerFixture =
    "(img (frov-image 10 8 RGB))"
    "(l (frov-layer img 0 0 \"L\" 10 8 RGB-IMAGE 0 0 '(10 20 30)))";

// The fixture is a list of let* bindings, evaluated in order, so later ones can use img and the
// layers before them. Calls made just for their effect, such as hiding B, are bound to a name for
// that reason. The body sees the same names.
std::string withFixture(const char *fixture, const std::string &body) {
  return std::string("(let* (") + fixture + ") " + body + ")";
}

// GIMP's precision numbers: 8-bit gamma, 16-bit gamma, float linear, float gamma.
const int ExchangePrecisions[] = {150, 250, 600, 650};

struct ReadCase {
  const char *name;
  const char *setup;  // run before the read
  int mode;
  // Both the number of layers and their order are checked; an empty list expects a count of 0.
  std::vector<const char *> layers;  // in list order
};

// The expected lists follow from the stack A, B, C, D with C active: mode 3 takes C and what lies
// below it, mode 4 takes C and what lies above it, and the modes ending in _desc turn the order
// round. The group is not listed itself, and making it active yields no layer. The parentheses in
// "A(x)" arrive as {21} and {22}.
const ReadCase ReadCases[] = {
    {"read_none", "", 0, {}},
    {"read_active", "", 1, {"C"}},
    {"read_all", "", 2, {"A{21}x{22}", "B", "C", "D"}},
    {"read_active_below", "", 3, {"C", "D"}},
    {"read_active_above", "", 4, {"B", "C"}},
    {"read_visible", "", 5, {"A{21}x{22}", "C", "D"}},
    {"read_invisible", "", 6, {"B"}},
    {"read_visible_desc", "", 7, {"D", "C", "A{21}x{22}"}},
    {"read_invisible_desc", "", 8, {"B"}},
    {"read_all_desc", "", 9, {"D", "C", "B", "A{21}x{22}"}},
    {"read_group_active", "(gimp-image-set-active-layer img g)", 1, {}},
    {"read_group_active_below", "(gimp-image-set-active-layer img g)", 3, {}},
    {"read_bottom_active_below", "(gimp-image-set-active-layer img d)", 3, {"D"}},
    {"read_top_active_above", "(gimp-image-set-active-layer img a)", 4, {"A{21}x{22}"}},
};

// An image of the base type and precision whose one layer "A" of the type holds a gradient over the
// whole layer (neighbours differ), then the body.
std::string withGradient(const char *base, int precision, int w, int h, const char *type, const char *gradient,
                         const std::string &body) {
  // The same two numbers serve as the image size, the layer size and the end point of the
  // gradient, so the gradient runs from one corner of the layer to the opposite one.
  const std::string size = std::to_string(w) + " " + std::to_string(h);
  return "(let* ((img (car (gimp-image-new-with-precision " + size + " " + base + " " + std::to_string(precision) +
         ")))"
         "       (a (frov-layer img 0 0 \"A\" " + size + " " + type + " 0 0 '(10 20 30))))"
         "  (gimp-context-set-foreground '(200 40 90)) (gimp-context-set-background '(5 250 120))"
         "  (gimp-drawable-edit-gradient-fill a " + gradient + " 0 FALSE 1 0 FALSE 0 0 " + size + ") " + body + ")";
}

// The names link these cases to the tests, which fetch their output by name, so a renamed case
// must be renamed in its test too. All of them run in one GIMP process, one after the other, and
// images made by one case can still be open in the next.
std::vector<GimpCase> allCases() {
  std::vector<GimpCase> cases = {
      {"registration",
       "(let* ((info (gimp-procedural-db-proc-info \"plug-in-frov-qt\"))"
       "       (q (gimp-plugins-query \"FROV-Qt\")))"
       "  (frov-report \"[reg]\" \"blurb=\" (car info) \" help=\" (cadr info) \" date=\" (list-ref info 4)"
       "               \" type=\" (list-ref info 5) \" nargs=\" (list-ref info 6) \" nvals=\" (list-ref info 7))"
       "  (frov-report \"[reg]\" \"menu=\" (car (cadr q)) \" types=\" (car (list-ref q 7)))"
       "  (let loop ((i 0))"
       "    (if (< i 6)"
       "        (let ((arg (gimp-procedural-db-proc-arg \"plug-in-frov-qt\" i)))"
       "          (frov-report \"[reg]\" \"arg\" i \" type=\" (car arg) \" name=\" (cadr arg))"
       "          (loop (+ i 1))))))"},
      {"status_non_interactive", withFixture(OneLayerFixture, "(frov-call img 1 1 0 \"frov_qt_no_such_command 3\")")},
      {"status_bad_input_mode", withFixture(OneLayerFixture, "(frov-call img 1 12 0 \"blur 3\")")},
      {"status_bad_output_mode", withFixture(OneLayerFixture, "(frov-call img 1 1 7 \"blur 3\")")},
      {"status_bad_run_mode", withFixture(OneLayerFixture, "(frov-call img 5 1 0 \"blur 3\")")},
      {"status_repeat_nothing_recorded", withFixture(OneLayerFixture, "(frov-call img 2 1 0 \"\")")},
      {"status_seen_by_script_fu",
       withFixture(OneLayerFixture,
                   "(catch (frov-report \"[sf]\" \"caught\") (plug-in-frov-qt RUN-NONINTERACTIVE img l 1 0 \"frov_qt_no_such_command\")"
                   " (frov-report \"[sf]\" \"returned\"))")},
      {"read_selection",
       "(let* ((img (frov-image 20 10 RGB))"
       "       (m (frov-layer img 0 0 \"M\" 4 4 RGB-IMAGE 16 6 '(1 2 3)))"
       "       (l (frov-layer img 0 0 \"L\" 20 10 RGB-IMAGE 0 0 '(4 5 6))))"
       "  (gimp-image-select-rectangle img CHANNEL-OP-REPLACE 2 3 5 4)"
       "  (frov-roundtrip img 2 99 \"\" \"\"))"},
      {"read_region_half", withFixture(OneLayerFixture, "(frov-roundtrip img 1 99 \"\" \"0.5,0.5,0.5,0.5\")")},
      {"read_region_corner", withFixture(OneLayerFixture, "(frov-roundtrip img 1 99 \"\" \"0,0,0.5,0.5\")")},
      {"read_gray",
       "(let* ((img (frov-image 6 4 GRAY)) (l (frov-layer img 0 0 \"G\" 6 4 GRAY-IMAGE 0 0 '(77 77 77))))"
       "  (frov-roundtrip img 1 0 \"spectrum=2\" \"\") (frov-describe-image \"[after]\" img))"},
      {"write_in_place_names",
       withFixture(OneLayerFixture,
                   "(frov-roundtrip img 1 0 \"invert;names=mode(multiply),opacity(50),pos(10,20),name(Blur)\" \"\")"
                   "(frov-describe-image \"[after]\" img)")},
      {"write_in_place_selection",
       "(let* ((img (frov-image 20 20 RGB)) (l (frov-layer img 0 0 \"L\" 10 8 RGB-IMAGE 3 2 '(10 20 30))))"
       "  (gimp-image-select-rectangle img CHANNEL-OP-REPLACE 5 5 4 4)"
       "  (frov-roundtrip img 1 0 \"invert\" \"\") (frov-describe-image \"[after]\" img)"
       "  (frov-report \"[inside]\" (frov-pixel l 3 4)))"},
      {"write_in_place_missed_layer",
       "(let* ((img (frov-image 20 20 RGB))"
       "       (far (frov-layer img 0 0 \"Far\" 4 4 RGB-IMAGE 16 16 '(1 2 3)))"
       "       (l (frov-layer img 0 0 \"L\" 10 10 RGB-IMAGE 0 0 '(10 20 30))))"
       "  (gimp-image-select-rectangle img CHANNEL-OP-REPLACE 0 0 5 5)"
       "  (frov-roundtrip img 2 0 \"invert\" \"\") (frov-describe-image \"[after]\" img))"},
      {"write_in_place_alpha",
       withFixture(OneLayerFixture, "(frov-roundtrip img 1 0 \"spectrum=4\" \"\") (frov-describe-image \"[after]\" img)")},
      {"write_in_place_other_size",
       withFixture(OneLayerFixture, "(frov-roundtrip img 1 0 \"size=4,3\" \"\") (frov-describe-image \"[after]\" img)")},
      {"write_in_place_fewer_results",
       "(let* ((img (frov-image 10 8 RGB))"
       "       (u (frov-layer img 0 0 \"U\" 10 8 RGB-IMAGE 0 0 '(1 2 3)))"
       "       (t (frov-layer img 0 0 \"T\" 10 8 RGB-IMAGE 0 0 '(4 5 6))))"
       "  (frov-roundtrip img 2 0 \"keep=1\" \"\") (frov-describe-image \"[after]\" img))"},
      // The user selects another rectangle while the filter runs: the result no longer fits.
      {"write_in_place_selection_changed",
       withFixture(OneLayerFixture, "(gimp-image-select-rectangle img CHANNEL-OP-REPLACE 2 2 4 3)"
                                    "(frov-roundtrip img 1 0 \"invert;select=0,0,5,5\" \"\")"
                                    "(frov-describe-image \"[after]\" img)")},
      // The third result is larger than the editor allows: its layer cannot be made.
      {"write_in_place_other_size_refused",
       "(let* ((img (frov-image 10 8 RGB))"
       "       (u (frov-layer img 0 0 \"U\" 10 8 RGB-IMAGE 0 0 '(1 2 3)))"
       "       (t (frov-layer img 0 0 \"T\" 10 8 RGB-IMAGE 0 0 '(4 5 6))))"
       "  (frov-roundtrip img 2 0 \"size=4,3;make=600000,1,3\" \"\") (frov-describe-image \"[after]\" img))"},
      {"write_new_layers",
       withFixture(OneLayerFixture, "(frov-roundtrip img 1 1 \"append;names=name(first)|name(second)\" \"\")"
                                    "(frov-describe-image \"[after]\" img)")},
      {"write_new_active_layers",
       withFixture(OneLayerFixture, "(frov-roundtrip img 1 2 \"append;names=name(first)|name(second)\" \"\")"
                                    "(frov-describe-image \"[after]\" img)")},
      {"write_new_layers_empty_result",
       "(let* ((img (frov-image 10 8 RGB))"
       "       (c (frov-layer img 0 0 \"C\" 10 8 RGB-IMAGE 0 0 '(1 2 3)))"
       "       (b (frov-layer img 0 0 \"B\" 10 8 RGB-IMAGE 0 0 '(4 5 6)))"
       "       (a (frov-layer img 0 0 \"A\" 10 8 RGB-IMAGE 0 0 '(7 8 9))))"
       "  (frov-roundtrip img 2 1 \"drop=1\" \"\") (frov-describe-image \"[after]\" img))"},
      {"write_new_image_gray",
       withFixture(OneLayerFixture,
                   "(frov-roundtrip img 1 3 \"spectrum=1\" \"\")"
                   "(let* ((list (gimp-image-list)) (ids (cadr list)) (newest (vector-ref ids 0)))"
                   "  (let loop ((i 0)) (if (< i (car list))"
                   "    (begin (if (> (vector-ref ids i) newest) (set! newest (vector-ref ids i))) (loop (+ i 1)))))"
                   "  (frov-report \"[images]\" (car list)) (frov-describe-image \"[new]\" newest))")},
      {"write_new_layers_no_active_layer",
       "(let* ((img (frov-image 10 8 RGB))) (frov-roundtrip img 0 1 \"make=4,4,3\" \"\")"
       " (frov-describe-image \"[after]\" img))"},
  };
  // Layers of several bands (the exchange moves tile rows), in place and as a new layer, at every
  // kind of precision: 8-bit and 16-bit gamma, float linear and float gamma.
  for (const int precision : ExchangePrecisions)
    cases.push_back({"exchange_precision_" + std::to_string(precision),
                     "(let* ((img (car (gimp-image-new-with-precision 300 260 RGB " + std::to_string(precision) +
                         ")))"
                         "       (l (frov-layer img 0 0 \"L\" 300 260 RGB-IMAGE 0 0 '(10 20 30))))"
                         "  (frov-roundtrip img 1 0 \"invert\" \"\") (frov-roundtrip img 1 1 \"invert\" \"\")"
                         "  (frov-roundtrip img 2 99 \"\" \"\"))"});
  // The same inversion of a gradient through the adapter alone and through a whole call, whose
  // start loads less of babl when its own conversions carry every value: the same bytes come back.
  for (const int precision : ExchangePrecisions)
    cases.push_back({"call_precision_" + std::to_string(precision),
                     withGradient("RGB", precision, 300, 260, "RGB-IMAGE", "GRADIENT-LINEAR",
                                  "(let ((b (car (gimp-layer-copy a FALSE))) (c (car (gimp-layer-copy a FALSE))))"
                                  "  (gimp-image-insert-layer img b 0 0) (gimp-item-set-name b \"B\")"
                                  "  (gimp-image-insert-layer img c 0 0) (gimp-item-set-name c \"C\")"
                                  "  (gimp-image-set-active-layer img a) (frov-roundtrip img 1 0 \"invert\" \"\")"
                                  "  (gimp-image-set-active-layer img b) (frov-call img 1 1 0 \"fill 255-i\")"
                                  "  (frov-digest img))")});
  // Reads reduced for a preview's zoom against whole reads reduced afterwards, on a gradient of
  // several bands: at every precision, with alpha, in gray, and of a region.
  const std::string reduce = "\"reduce=0.37;reduce=0.5;reduce=0.9;reduce=0.003\"";
  // Each case reduces two reads at four zooms, one of the whole layer and one of a region, which
  // gives the eight results its test counts. The sides 301 and 263 are no multiples of a round
  // factor, so the rounding of the reduced size is exercised as well.
  for (const int precision : ExchangePrecisions)
    cases.push_back({"reduce_precision_" + std::to_string(precision),
                     withGradient("RGB", precision, 301, 263, "RGBA-IMAGE", "GRADIENT-RADIAL",
                                  "(frov-roundtrip img 1 99 " + reduce + " \"\")"
                                  "(frov-roundtrip img 1 99 " + reduce + " \"0.25,0.3,0.5,0.6\")")});
  // One read only, so the test expects four results here instead of eight.
  cases.push_back({"reduce_gray", withGradient("GRAY", 150, 97, 70, "GRAY-IMAGE", "GRADIENT-LINEAR",
                                               "(frov-roundtrip img 1 99 " + reduce + " \"\")")});
  // The setup runs inside the fixture's let*, so it can change the active layer just before the
  // read.
  for (const ReadCase &r : ReadCases)
    cases.push_back({r.name, withFixture(StackFixture, std::string(r.setup) + " (frov-roundtrip img " +
                                                           std::to_string(r.mode) + " 99 \"\" \"\")")});
  return cases;
}

// The tests share one session, because starting GIMP for each of them would be slow. They only
// read its stored output and so do not depend on their order.
class GimpHost : public testing::Test {
 protected:
  // Runs every case before the first test starts. The suite owns the session and deletes it after
  // its last test.
  static void SetUpTestSuite() { session = new GimpSession(allCases()); }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  // A case that did not run adds a failure here and gives an empty string, so the checks that
  // follow will mostly fail too.
  static std::string out(const char *name) { return session->output(name); }
  static GimpSession *session;
};
GimpSession *GimpHost::session = nullptr;

// The values after "key=" on a line, as numbers.
std::vector<double> numbersAfter(const std::string &line, const std::string &key) {
  // For " pixel=40,50,60,255 name=" and the key pixel this gives 40, 50, 60 and 255. A missing key
  // gives an empty list, which callers have to check. A value that is no number, such as the "-"
  // of an empty layer, makes stod throw.
  std::vector<double> values;
  // The space in front keeps a key from matching the end of a longer one.
  const std::size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return values;
  // The 2 stands for that space and the equals sign. When no space follows the values, the length
  // becomes very large and substr stops at the end of the line.
  std::istringstream in(line.substr(at + key.size() + 2, line.find(' ', at + 1) - at - key.size() - 2));
  for (std::string v; std::getline(in, v, ',');) values.push_back(std::stod(v));
  return values;
}

// The layer has one colour throughout, so whatever is sampled from it must equal that colour. A
// tile row that was lost or left unconverted would show in at least one of the samples or in the
// mean.
TEST_F(GimpHost, PixelsCrossEveryBandAtEveryPrecision) {
  // The inverse is 255 minus each channel: 245, 235 and 225.
  const std::vector<double> colour = {10, 20, 30}, inverse = {245, 235, 225};
  for (const int precision : ExchangePrecisions) {
    const std::string name = "exchange_precision_" + std::to_string(precision);
    std::istringstream lines(out(name.c_str()));
    std::vector<std::string> reads;
    // The lines with the count and the extent also begin with [read]; asking for a size as well
    // leaves just the lines that describe a layer.
    for (std::string line; std::getline(lines, line);)
      if (line.find("[read] ") != std::string::npos && line.find(" size=") != std::string::npos) reads.push_back(line);
    // The first run reads L; the second the inverted L; the last the new layer on top, then L.
    ASSERT_EQ(reads.size(), 4u) << name << ":\n" << out(name.c_str());
    // The second run inverts the already inverted layer, so its new layer is back at 10, 20, 30.
    // The third run reads that one first because it lies on top.
    const std::vector<double> *expected[] = {&colour, &inverse, &colour, &inverse};
    for (std::size_t r = 0; r < reads.size(); ++r) {
      EXPECT_THAT(reads[r], HasSubstr("size=300,260,3")) << name;
      for (const char *key : {"pixel", "last", "mean"}) {
        const std::vector<double> got = numbersAfter(reads[r], key);
        ASSERT_EQ(got.size(), 3u) << name << " " << key << ": " << reads[r];
        // The slack covers rounding at the float and 16-bit precisions. It is far below one 8-bit
        // step, so a value off by 1 still fails.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], (*expected[r])[c], 0.02) << name << " " << key << ": " << reads[r];
      }
    }
  }
}

// Counts matches that do not overlap. The part must not be empty, as the search would then find
// the same position again and again.
int occurrences(const std::string &text, const std::string &part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Each output line compares a read that was reduced while reading with a whole read reduced
// afterwards. As many lines with same=1 as there are lines in total means that no comparison
// differed.
TEST_F(GimpHost, AReducedReadGivesTheWholeReadReducedExactly) {
  std::vector<std::string> names = {"reduce_gray"};
  for (const int precision : ExchangePrecisions) names.push_back("reduce_precision_" + std::to_string(precision));
  for (const std::string &name : names) {
    const std::string o = out(name.c_str());
    const int reads = name == "reduce_gray" ? 1 : 2;
    EXPECT_EQ(occurrences(o, "[reduce] zoom="), 4 * reads) << name << ":\n" << o;
    EXPECT_EQ(occurrences(o, " same=1"), 4 * reads) << name << ":\n" << o;
    // 0.003 leaves nothing of the layer; 0.37 of the whole layer gives 111 x 97.
    EXPECT_THAT(o, HasSubstr("[reduce] zoom=0.003 same=1 sizes=0x0")) << name;
    // 0.37 x 301 is 111.37 and 0.37 x 263 is 97.31, both cut to whole pixels. The gray layer is 97
    // x 70 and has other sizes. At 0.003 even the longest side, 301, gives 0.9 and so no pixel.
    if (name != "reduce_gray") EXPECT_THAT(o, HasSubstr("[reduce] zoom=0.37 same=1 sizes=111x97")) << name;
  }
}

// The digest reported for a layer in a case's output.
std::string digestOf(const std::string &output, const std::string &layer) {
  // The text after the layer name keeps A from matching a longer name that begins with A. An MD5
  // digest is 32 hexadecimal digits; a missing layer gives an empty string.
  const std::string key = "[digest] layer=" + layer + " md5=";
  const std::size_t at = output.find(key);
  return at == std::string::npos ? std::string() : output.substr(at + key.size(), 32);
}

// A, B and C start as copies of one gradient. A is inverted through the adapter, B by a whole
// plug-in call, and C is left alone.
TEST_F(GimpHost, AWholeCallGivesTheSameBytesAsTheAdapterAtEveryPrecision) {
  for (const int precision : ExchangePrecisions) {
    const std::string name = "call_precision_" + std::to_string(precision);
    const std::string o = out(name.c_str());
    EXPECT_THAT(o, HasSubstr("[call] status=3 values=1")) << name;
    const std::string viaAdapter = digestOf(o, "A"), viaCall = digestOf(o, "B"), untouched = digestOf(o, "C");
    // Checked first, because two missing digests would both be empty and pass as equal.
    ASSERT_EQ(viaAdapter.size(), 32u) << name << ":\n" << o;
    EXPECT_EQ(viaCall, viaAdapter) << name;
    // Shows that the inversion took place; if neither route had changed its layer, A and B would
    // be equal as well.
    EXPECT_NE(untouched, viaAdapter) << name;
  }
  // babl warns when a start finds none of its extensions.
  EXPECT_THAT(session->all(), Not(HasSubstr("babl installation seems broken")));
}

// Scripts pass the arguments by position, as the case status_seen_by_script_fu does, so a changed
// order or type would break them. The image types name RGB and gray but not indexed images.
TEST_F(GimpHost, RegistersTheProcedureWithItsSixParameters) {
  const std::string o = out("registration");
  EXPECT_THAT(o, HasSubstr("blurb=FROV-Qt (2.4.1) help=FROV-Qt (2.4.1) date=2017 type=1 nargs=6 nvals=0"));
  EXPECT_THAT(o, HasSubstr("menu=<Image>/Filters/FROV-Qt... types=RGB*, GRAY*"));
  const char *const args[] = {"arg0 type=0 name=run-mode", "arg1 type=13 name=image", "arg2 type=16 name=drawable",
                              "arg3 type=0 name=input",    "arg4 type=0 name=output", "arg5 type=4 name=command"};
  for (const char *arg : args) EXPECT_THAT(o, HasSubstr(arg));
}

// Every failure returns two values, the status and a message, where a successful call returns the
// status alone. Arguments out of range give status 1; a command that fails, or a repeat with
// nothing recorded, gives status 0.
TEST_F(GimpHost, RunsReportTheirFailureToTheEditor) {
  const struct {
    const char *name, *expected;
  } cases[] = {
      {"status_non_interactive",
       "status=0 values=2 message=*** Error in ./ *** Unknown command or filename 'frov_qt_no_such_command'"},
      {"status_bad_input_mode", "status=1 values=2 message=Invalid input layers mode 12 (0 to 9)."},
      {"status_bad_output_mode", "status=1 values=2 message=Invalid output mode 7 (0 to 3)."},
      {"status_bad_run_mode", "status=1 values=2 message=Invalid run mode 5 (0 to 2)."},
      {"status_repeat_nothing_recorded",
       "status=0 values=2 message=There is no FROV-Qt filter to repeat: none has been applied from its window yet."},
  };
  for (const auto &c : cases) EXPECT_THAT(out(c.name), HasSubstr(c.expected)) << c.name;
}

// The failure must stop the calling script. The catch handler therefore reports "caught", and the
// expression after the call is not reached.
TEST_F(GimpHost, ScriptFuSeesTheFailureAndItsMessage) {
  const std::string o = out("status_seen_by_script_fu");
  EXPECT_THAT(o, HasSubstr("plug-in-frov-qt"));
  EXPECT_THAT(o, HasSubstr("*** Error in ./ *** Unknown command or filename 'frov_qt_no_such_command'"));
  EXPECT_THAT(o, HasSubstr("[sf] caught"));
  EXPECT_THAT(o, Not(HasSubstr("[sf] returned")));
}

TEST_F(GimpHost, InputModesSelectLayersThroughGroupsInTheirOrder) {
  for (const ReadCase &r : ReadCases) {
    const std::string o = out(r.name);
    EXPECT_THAT(o, HasSubstr("[read] count=" + std::to_string(r.layers.size()))) << r.name;
    std::size_t at = 0;
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
      const std::string line = "[read] " + std::to_string(i) + " ";
      // The search goes on from the previous entry, so the entries must also appear in this order
      // in the output.
      at = o.find(line, at);
      ASSERT_NE(at, std::string::npos) << r.name << " has no entry " << i << ":\n" << o;
      // Cut at the line end, so that the name of a later entry cannot satisfy the check for this
      // one.
      const std::string entry = o.substr(at, o.find('\n', at) - at);
      EXPECT_THAT(entry, HasSubstr(std::string(",name(") + r.layers[i] + ")")) << r.name;
    }
  }
}

// The position is that in the image, even for C, which lies inside the group. C has an alpha
// channel, so its pixel has a fourth value, and a layer in normal mode is written as mode(alpha).
TEST_F(GimpHost, LayerNamesCarryModeOpacityPositionAndName) {
  EXPECT_THAT(out("read_all"), HasSubstr("name=mode(multiply),opacity(50.5),pos(0,0),name(A{21}x{22})"));
  EXPECT_THAT(out("read_active"),
              HasSubstr("[read] 0 size=8,6,4 record=8,6,4 pixel=40,50,60,255 name=mode(alpha),opacity(100),pos(2,3),name(C)"));
}

// The selection is 5 x 4 at (2, 3), so L is cut to that size and its position becomes the
// selection's corner. M begins at x = 16 and is missed. It stays in the list as an empty entry, so
// the numbers of the other entries still match their layers.
TEST_F(GimpHost, ASelectionCropsEveryLayerAndSkipsLayersItMisses) {
  const std::string o = out("read_selection");
  EXPECT_THAT(o, HasSubstr("[read] extent=5,4"));
  EXPECT_THAT(o, HasSubstr("[read] 0 size=5,4,3 record=5,4,3 pixel=4,5,6 name=mode(alpha),opacity(100),pos(2,3),name(L)"));
  EXPECT_THAT(o, HasSubstr("[read] 1 size=0,0,0 record=0,0,0 pixel=- name=<none>"));
}

// Half of 10 x 8 is 5 x 4. The region that starts in the middle ends at the layer's edge and gets
// no extra pixel; the one at the top left corner has more layer to its right and below, so it
// becomes 6 x 5.
TEST_F(GimpHost, RegionsReadOneMorePixelWhereTheLayerGoesOn) {
  EXPECT_THAT(out("read_region_half"), HasSubstr("[read] 0 size=5,4,3"));
  EXPECT_THAT(out("read_region_corner"), HasSubstr("[read] 0 size=6,5,3"));
}

// The result has two channels where the layer had one, so the layer gains alpha and goes from one
// byte per pixel to two.
TEST_F(GimpHost, GrayLayersTravelAsOneChannelAndGainAlphaInPlace) {
  const std::string o = out("read_gray");
  EXPECT_THAT(o, HasSubstr("[read] 0 size=6,4,1 record=6,4,1 pixel=77 "));
  EXPECT_THAT(o, HasSubstr("[after] layer name=G mode=28 opacity=100.0 pos=0,0 size=6,4 bpp=2 pixel=77,77"));
}

// The layer started at (0, 0) with full opacity and the name L, so all four properties must have
// come from the name. The pixel shows that the inverted values were written too.
TEST_F(GimpHost, InPlaceWritesTakeModeOpacityPositionAndNameFromTheResultName) {
  EXPECT_THAT(out("write_in_place_names"),
              HasSubstr("[after] layer name=Blur mode=30 opacity=50.0 pos=10,20 size=10,8 bpp=3 pixel=245,235,225"));
}

// The selection covers image pixels 5 to 8 in both directions and the layer starts at (3, 2).
// Layer pixel (3, 4) is image pixel (6, 6), inside the selection and inverted, while the pixel
// reported for the layer lies outside it and keeps its colour.
TEST_F(GimpHost, InPlaceWritesWithASelectionChangeOnlyTheSelectionAndKeepOffsets) {
  const std::string o = out("write_in_place_selection");
  EXPECT_THAT(o, HasSubstr("[after] layer name=L mode=28 opacity=100.0 pos=3,2 size=10,8 bpp=3 pixel=10,20,30"));
  EXPECT_THAT(o, HasSubstr("[inside] 245,235,225"));
}

// Far lies outside the selection and has no result to write. It does not count as left over, so
// the report says one written and none left.
TEST_F(GimpHost, ALayerMissedByTheSelectionIsLeftAsItWas) {
  const std::string o = out("write_in_place_missed_layer");
  EXPECT_THAT(o, HasSubstr("[write] written=1 left=0"));
  EXPECT_THAT(o, HasSubstr("layer name=L mode=28 opacity=100.0 pos=0,0 size=10,10 bpp=3 pixel=245,235,225"));
  EXPECT_THAT(o, HasSubstr("layer name=Far mode=28 opacity=100.0 pos=16,16 size=4,4 bpp=3 pixel=1,2,3"));
}

TEST_F(GimpHost, InPlaceWritesAddAnAlphaChannelForFourChannelResults) {
  EXPECT_THAT(out("write_in_place_alpha"), HasSubstr("layer name=L mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=4"));
}

// A layer cannot take pixels of another size, so a new one takes its place under the same name,
// and the canvas shrinks from 10 x 8 to 4 x 3 with it.
TEST_F(GimpHost, InPlaceResultsOfAnotherSizeReplaceTheLayerAndTheCanvas) {
  const std::string o = out("write_in_place_other_size");
  EXPECT_THAT(o, HasSubstr("[after] image size=4,3 base=0 layers=1 active=L"));
  EXPECT_THAT(o, HasSubstr("layer name=L mode=28 opacity=100.0 pos=0,0 size=4,3 bpp=3 pixel=10,20,30"));
}

// The read used the 4 x 3 selection, but by the time of the write the selection is 5 x 5. The
// sizes are compared before any pixel is written, so the layer keeps its colour.
TEST_F(GimpHost, AResultThatNoLongerFitsItsLayerIsAnErrorAndChangesNothing) {
  const std::string o = out("write_in_place_selection_changed");
  EXPECT_THAT(o, HasSubstr("[write] error=Cannot write a result of 4x3 pixels into a layer region of 5x5 pixels."));
  EXPECT_THAT(o, HasSubstr("[after] layer name=L mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=3 pixel=10,20,30"));
}

// Two results of 4 x 3 are placed before the third one fails. The input layers may be removed only
// once every new layer exists, which is why four layers remain: two results and two inputs.
TEST_F(GimpHost, ALayerThatCannotBeMadeLosesNoInputLayer) {
  const std::string o = out("write_in_place_other_size_refused");
  EXPECT_THAT(o, HasSubstr("[write] error=Cannot create a layer of 600000x1 pixels."));
  // The two results written so far sit above the input layers, which are all still there.
  EXPECT_THAT(o, HasSubstr("[after] image size=10,8 base=0 layers=4"));
  // While the inputs are still there their names are taken, so GIMP adds #1 to the new layers. The
  // text after the name tells T from T #1.
  const std::size_t first = o.find("layer name=T #1 mode=28 opacity=100.0 pos=0,0 size=4,3"),
                    second = o.find("layer name=U #1 mode=28 opacity=100.0 pos=0,0 size=4,3"),
                    t = o.find("layer name=T mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=3 pixel=4,5,6"),
                    u = o.find("layer name=U mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=3 pixel=1,2,3");
  // Checking these two is enough. A missing text gives npos, the largest value, so if the first or
  // second were absent one of the comparisons below would fail.
  ASSERT_NE(u, std::string::npos) << o;
  ASSERT_NE(t, std::string::npos) << o;
  EXPECT_LT(first, second) << o;
  EXPECT_LT(second, t) << o;
  EXPECT_LT(t, u) << o;
}

// Looks through the output of the whole session, so it covers each case that writes, including
// those that end in an error.
TEST_F(GimpHost, NoWriteLeavesAnUndoGroupOpen) {
  // The editor closes what a plug-in left open, and says so.
  const std::string &all = session->all();
  const std::size_t at = all.find("left image undo in inconsistent state");
  // On a failure this prints up to 1500 characters before the warning and about 100 from it on,
  // enough to see which case was running.
  EXPECT_EQ(at, std::string::npos) << all.substr(at == std::string::npos || at < 1500 ? 0 : at - 1500, 1600);
}

// Two layers are read but one result comes back. It goes to the first layer, T, and U, which has
// no result, is removed. The canvas keeps its size because the result has the size of the layer.
TEST_F(GimpHost, InPlaceWithFewerResultsRemovesTheSurplusLayers) {
  const std::string o = out("write_in_place_fewer_results");
  EXPECT_THAT(o, HasSubstr("[after] image size=10,8 base=0 layers=1"));
  EXPECT_THAT(o, HasSubstr("layer name=T mode=28 opacity=100.0 pos=0,0 size=10,8 bpp=3 pixel=4,5,6"));
}

// Both modes stack the results in their order above L. They differ only in the active layer: mode
// 1 leaves L active, and mode 2 activates the first new layer.
TEST_F(GimpHost, NewLayersGoOnTopAndTheActiveLayerFollowsTheMode) {
  for (const char *name : {"write_new_layers", "write_new_active_layers"}) {
    const std::string o = out(name);
    // The space after L is needed so that a longer name beginning with L does not match.
    const std::size_t first = o.find("layer name=first"), second = o.find("layer name=second"),
                      original = o.find("layer name=L ");
    ASSERT_NE(first, std::string::npos) << o;
    EXPECT_LT(first, second) << o;
    EXPECT_LT(second, original) << o;
    EXPECT_THAT(o, HasSubstr("layers=3"));
  }
  EXPECT_THAT(out("write_new_layers"), HasSubstr("active=L"));
  EXPECT_THAT(out("write_new_active_layers"), HasSubstr("active=first"));
}

// The second of three results is empty, so two layers join the three inputs. C #1 shows that the
// third result still takes the name of the third input and does not move up to B.
TEST_F(GimpHost, AnEmptyResultIsSkippedAndTheOthersKeepTheirNames) {
  const std::string o = out("write_new_layers_empty_result");
  EXPECT_THAT(o, HasSubstr("layers=5"));
  EXPECT_THAT(o, HasSubstr("layer name=A #1"));
  EXPECT_THAT(o, HasSubstr("layer name=C #1"));
  EXPECT_THAT(o, Not(HasSubstr("layer name=B #1")));
}

// The case looks for the new image by its highest number, since images from earlier cases may
// still be open. Base 1 marks it as gray; the RGB images in the other tests report base 0.
TEST_F(GimpHost, ANewImageIsGrayForOneChannelResults) {
  EXPECT_THAT(out("write_new_image_gray"), HasSubstr("[new] image size=10,8 base=1 layers=1"));
}

// The image has no layers and the filter makes one result by itself. There is no active layer to
// place it by, so it is counted as left and the image stays empty.
TEST_F(GimpHost, NewLayersWithoutAnActiveLayerReportThatNothingWasWritten) {
  const std::string o = out("write_new_layers_no_active_layer");
  EXPECT_THAT(o, HasSubstr("[write] written=0 left=1"));
  EXPECT_THAT(o, HasSubstr("layers=0"));
}

}  // namespace
