// Repair and correspondence commands: denoise, inpaint, patchmatch, displacement and noise.
#include <cstdint>
#include <cstdio>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A reference read by a pattern without its brackets.
bool read_bracketed_reference(frame &f, const char *selection_text, unsigned int &index, const char *name) {
  // The patterns here read at most 255 characters, so with two brackets and the terminator 258
  // bytes are needed and nothing is cut.
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", selection_text);
  return f.read_image_reference(reference, index, name);
}

// Zero takes the plural as well: "0 iterations", "1 iteration".
const char *plural(double count) { return count == 1 ? "" : "s"; }

// Indexed by the noise type, which run_noise limits to 0..4 before use. A new type needs a name
// here and a wider check there.
const char *const noise_names[5] = {"gaussian", "uniform", "salt&pepper", "poisson", "rice"};

}  // namespace

bool run_denoise(frame &f) {
  const char *const arg = f.argument();
  // These defaults stay in force for the fields a shorter form does not mention.
  float sigma_s = 0, sigma_p = 10, patch = 5, lookup = 6, smoothness = 1;
  unsigned int is_fast = 0;
  char end;
  // The forms go from short to long, and the final %c must fail for one to fit. With "10,20" the
  // first form reads 10 and then the comma, which makes two conversions instead of one, so the
  // second form takes over. A refused form may already have written its fields, but a longer one
  // rewrites them.
  const bool is_read =
      std::sscanf(arg, "%f%c", &sigma_s, &end) == 1 || std::sscanf(arg, "%f,%f%c", &sigma_s, &sigma_p, &end) == 2 ||
      std::sscanf(arg, "%f,%f,%f%c", &sigma_s, &sigma_p, &patch, &end) == 3 ||
      std::sscanf(arg, "%f,%f,%f,%f%c", &sigma_s, &sigma_p, &patch, &lookup, &end) == 4 ||
      std::sscanf(arg, "%f,%f,%f,%f,%f%c", &sigma_s, &sigma_p, &patch, &lookup, &smoothness, &end) == 5 ||
      std::sscanf(arg, "%f,%f,%f,%f,%f,%u%c", &sigma_s, &sigma_p, &patch, &lookup, &smoothness, &is_fast, &end) == 6;
  unsigned int patch_size = 0, lookup_size = 0;
  // Writing !(x >= 0) instead of x < 0 also refuses NaN, for which both comparisons are false. The
  // rounding comes last, once the signs are known to be right.
  if (!is_read || !(sigma_s >= 0) || !(sigma_p >= 0) || !(patch >= 0) || !(lookup >= 0) || is_fast > 1 ||
      !nearest_uint(patch, patch_size) || !nearest_uint(lookup, lookup_size))
    f.invalid_argument("denoise");
  // The message shows the rounded sizes, the ones the filter receives, not the typed ones.
  f.interpreter.print(f.images, nullptr,
                      "Denoise image%s using %gx%g patchs, with standard deviations %lg,%g, lookup size %g and "
                      "smoothness %g.",
                      f.selection_text._data, (double)patch_size, (double)patch_size, (double)sigma_s, sigma_p,
                      (double)lookup_size, smoothness);
  const bool fast = is_fast != 0;
  // Shared by both forms of the command, so that the in-place result and the new image come from
  // the same call with the same parameters.
  const auto get = [&](const Lumo<float> &img) {
    return img.get_blur_patch(sigma_s, sigma_p, patch_size, lookup_size, smoothness, fast);
  };
  f.apply(
      [&](Lumo<float> &img) {
        // In place, an empty image or a size of zero leaves the image unchanged. Zero can come
        // from a typed fraction: a patch of 0.4 passes the check above and rounds to 0.
        if (!img.is_empty() && patch_size && lookup_size) get(img).move_to(img);
      },
      get);
  f.consume_argument();
  return true;
}

namespace {

// The name of the diffusion method that runs: 2 is the low-connectivity median, 3 the high one.
const char *const diffusion_names[4] = {"low-connectivity average", "high-connectivity average",
                                        "low-connectivity median", "high-connectivity median"};

// Holds the typed floats next to the integers rounded from them. The integers are complete once
// read_patch_inpainting has returned true; before that, some or all may still be zero.
struct patch_inpainting {
  // By index: 0 patch size, 1 lookup size, 2 lookup factor, 3 lookup increment, 4 blend size, 5
  // blend threshold, 6 blend decay, 7 blend scales. The parser, the range check and the calls in
  // run_inpaint rely on this order.
  float values[8] = {11, 22, 0.5f, 1, 0, 0, 0.05f, 10};  // patch size ... blend scales
  unsigned int is_blend_outer = 1;
  unsigned int patch_size = 0, lookup_size = 0, blend_size = 0, blend_scales = 0;
  // Signed, unlike the other rounded fields, because the increment has no lower bound in the
  // check.
  int lookup_increment = 0;
};

// The patch forms: one to eight values, then the outer-blending flag.
bool read_patch_inpainting(const char *arg, char *mask_text, patch_inpainting &p) {
  float *const v = p.values;
  char end;
  // Each expected count is the number of values plus one for the mask text: "[2],7,15" converts
  // three fields and fits the second form. mask_text must have room for 256 bytes, 255 characters
  // and the terminator.
  const bool is_read =
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f%c", mask_text, v, &end) == 2 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f%c", mask_text, v, v + 1, &end) == 3 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f%c", mask_text, v, v + 1, v + 2, &end) == 4 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f%c", mask_text, v, v + 1, v + 2, v + 3, &end) == 5 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f%c", mask_text, v, v + 1, v + 2, v + 3, v + 4, &end) ==
          6 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f,%f%c", mask_text, v, v + 1, v + 2, v + 3, v + 4, v + 5,
                  &end) == 7 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f,%f,%f%c", mask_text, v, v + 1, v + 2, v + 3, v + 4,
                  v + 5, v + 6, &end) == 8 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f,%f,%f,%f%c", mask_text, v, v + 1, v + 2, v + 3, v + 4,
                  v + 5, v + 6, v + 7, &end) == 9 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f,%f,%f,%f,%u%c", mask_text, v, v + 1, v + 2, v + 3,
                  v + 4, v + 5, v + 6, v + 7, &p.is_blend_outer, &end) == 10;
  // Patch size, lookup size and number of blend scales must reach 0.5, which keeps out values that
  // would round to 0. The threshold v[5] is limited to 0..1. NaN fails these comparisons. The
  // lookup increment v[3] has no range test and depends on nearest_int alone. The rounding calls
  // store into p as they succeed, so a false result can leave it partly filled.
  return is_read && v[0] >= 0.5f && v[1] >= 0.5f && v[2] >= 0 && v[4] >= 0 && v[5] >= 0 && v[5] <= 1 && v[6] >= 0 &&
         v[7] >= 0.5f && p.is_blend_outer <= 1 && nearest_uint(v[0], p.patch_size) &&
         nearest_uint(v[1], p.lookup_size) && nearest_int(v[3], p.lookup_increment) &&
         nearest_uint(v[4], p.blend_size) && nearest_uint(v[7], p.blend_scales);
}

}  // namespace

bool run_inpaint(frame &f) {
  const char *const arg = f.argument(true);
  char mask_text[256], next = 0, end;
  // Method 1 holds when none is typed, so "[2]" and "[2],0" both mean the high-connectivity
  // average, while "[2],0,3" selects the high-connectivity median. The 0 after the mask is what
  // marks a diffusion form: as a patch size it would be below the 0.5 that read_patch_inpainting
  // requires.
  unsigned int method = 1, mask = 0;
  // The diffusion forms; a method above 3 or a reference they cannot use goes on to the patch forms.
  const bool is_diffusion =
      ((std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", mask_text, &next, &end) == 2 && next == ']') ||
       (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%c%c", mask_text, &next, &end) == 2 && next == '0') ||
       std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],0,%u%c", mask_text, &method, &end) == 2) &&
      method <= 3 && read_bracketed_reference(f, mask_text, mask, "inpaint");
  if (is_diffusion) {
    f.interpreter.print(f.images, nullptr, "Inpaint image%s masked by image [%u], with %s algorithm.",
                        f.selection_text._data, mask, diffusion_names[method]);
    // Fetched before the loop, because the mask may itself be one of the selected images that the
    // loop rewrites.
    const Lumo<float> mask_image = f.referenced_image(mask);
    f.apply([&](Lumo<float> &img) { img.inpaint(mask_image, method); });
    f.consume_argument();
    return true;
  }
  patch_inpainting p;
  // mask_text is filled again by the patch forms, so what the diffusion attempt left in it does
  // not matter. It must be parsed before it is looked up, hence the order of the two tests.
  if (!read_patch_inpainting(arg, mask_text, p) || !read_bracketed_reference(f, mask_text, mask, "inpaint"))
    f.invalid_argument("inpaint");
  const float *const v = p.values;
  f.interpreter.print(f.images, nullptr,
                      "Inpaint image%s masked by image [%d], with patch size %g, lookup size %g, lookup factor %g, "
                      "lookup_increment %g, blend size %g, blend threshold %g, blend decay %g, %g blend scale%s and "
                      "outer blending %s.",
                      f.selection_text._data, (int)mask, (double)p.patch_size, (double)p.lookup_size, v[2],
                      (double)p.lookup_increment, (double)p.blend_size, v[5], v[6], (double)p.blend_scales,
                      p.blend_scales == 1 ? "" : "s", p.is_blend_outer ? "enabled" : "disabled");
  const Lumo<float> mask_image = f.referenced_image(mask);
  f.apply([&](Lumo<float> &img) {
    // Starts from zero for each image, so a warning gives the count of one image and not a running
    // total.
    std::uint64_t unfilled = 0;
    // The integers come from the rounded fields, while lookup factor, threshold and decay are
    // passed as typed.
    img.inpaint_patch(mask_image, p.patch_size, p.lookup_size, v[2], p.lookup_increment, p.blend_size, v[5], v[6],
                      p.blend_scales, p.is_blend_outer != 0, &unfilled);
    // A search that gives up is no error: the pixels keep their values, and the user should know.
    if (unfilled)
      f.interpreter.warn(f.images, nullptr, false,
                         "Command 'inpaint': %llu masked pixel%s left unfilled (no source patch found).",
                         (unsigned long long)unfilled, unfilled == 1 ? " was" : "s were");
  });
  f.consume_argument();
  return true;
}

bool run_patchmatch(frame &f) {
  const char *const arg = f.argument(true);
  char patch_text[256], guide_text[256], bracket = 0, end;
  // Depth stays 1 unless typed, which gives flat patches by default.
  float width = 0, height = 0, depth = 1, iterations = 5, tries = 5;
  unsigned int is_score = 0, patch = 0, guide = 0;
  // Set by the last form, so it is true when the whole guide form fits, closing bracket included.
  // That form reads the bracket with %c and compares it afterwards, because sscanf does not report
  // in its count whether a literal after the last conversion matched.
  bool has_guide = false;
  bool is_read = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f%c", patch_text, &width, &end) == 2;
  // A single size means a square patch: "[1],7" gives 7x7x1. Two sizes or more go through the
  // forms below.
  if (is_read) height = width;
  else
    is_read =
        std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f%c", patch_text, &width, &height, &end) == 3 ||
        std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f%c", patch_text, &width, &height, &depth, &end) == 4 ||
        std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f%c", patch_text, &width, &height, &depth, &iterations,
                    &end) == 5 ||
        std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f%c", patch_text, &width, &height, &depth,
                    &iterations, &tries, &end) == 6 ||
        std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f,%u%c", patch_text, &width, &height, &depth,
                    &iterations, &tries, &is_score, &end) == 7 ||
        (has_guide = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%f,%u,[%255[a-zA-Z0-9_.%+-]%c%c",
                                 patch_text, &width, &height, &depth, &iterations, &tries, &is_score, guide_text,
                                 &bracket, &end) == 9 &&
                     bracket == ']');
  unsigned int w = 0, h = 0, d = 0, n_iterations = 0, n_tries = 0;
  // is_read comes first because patch_text is unset when no form matched. The sizes must be at
  // least 1, while iterations and tries may be 0. The guide is looked up when its form was the one
  // that fitted.
  if (!is_read || !read_bracketed_reference(f, patch_text, patch, "patchmatch") ||
      (has_guide && !read_bracketed_reference(f, guide_text, guide, "patchmatch")) || !(width >= 1) ||
      !(height >= 1) || !(depth >= 1) || !(iterations >= 0) || !(tries >= 0) || is_score > 1 ||
      !nearest_uint(width, w) || !nearest_uint(height, h) || !nearest_uint(depth, d) ||
      !nearest_uint(iterations, n_iterations) || !nearest_uint(tries, n_tries))
    f.invalid_argument("patchmatch");
  f.interpreter.print(f.images, nullptr,
                      "Estimate correspondence map between image%s and patch image [%u], using %gx%gx%g patches, "
                      "%g iteration%s, and %g randomization%s (%sscore returned).",
                      f.selection_text._data, patch, (double)w, (double)h, (double)d, (double)n_iterations,
                      plural(n_iterations), (double)n_tries, plural(n_tries), is_score ? "" : "no ");
  // Both taken before the loop: a selected one is copied, as the images it belongs to change.
  const Lumo<float> patch_image = f.referenced_image(patch),
                    guide_image = has_guide ? f.referenced_image(guide) : Lumo<float>();
  // Null stands for no guide. Otherwise it points to the local image above, which has to outlive
  // the calls that use the pointer.
  const Lumo<float> *const guide_pointer = has_guide ? &guide_image : nullptr;
  const bool score = is_score != 0;
  // The in-place and the new-image forms take the same arguments in the same order; a change to
  // one belongs in the other too.
  f.apply([&](Lumo<float> &img) { img.frov_patchmatch(patch_image, w, h, d, n_iterations, n_tries, score, guide_pointer); },
          [&](const Lumo<float> &img) {
            return img.get_frov_patchmatch(patch_image, w, h, d, n_iterations, n_tries, score, guide_pointer);
          });
  f.consume_argument();
  return true;
}

bool run_displacement(frame &f) {
  const char *const arg = f.argument(true);
  char source_text[256], guide_text[256], bracket = 0, end;
  // Smoothness carries a meaning in its sign: zero or more is reported as isotropic, below zero as
  // anisotropic. For that reason it gets no range check, and the signed value is what the library
  // receives.
  float smoothness = 0.1f, precision = 5, scales = 0, iterations = 10000;
  unsigned int is_backward = 1, source = 0, guide = 0;
  bool has_guide = false;
  // The form with the mask alone and the form with a guide read their last bracket as a character
  // and compare it, so an unclosed "[1" is refused. The forms in between need no such test, as the
  // comma and number after the bracket already prove it was there.
  const bool is_read =
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", source_text, &bracket, &end) == 2 && bracket == ']') ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f%c", source_text, &smoothness, &end) == 2 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f%c", source_text, &smoothness, &precision, &end) == 3 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f%c", source_text, &smoothness, &precision, &scales, &end) ==
          4 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f%c", source_text, &smoothness, &precision, &scales,
                  &iterations, &end) == 5 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%u%c", source_text, &smoothness, &precision, &scales,
                  &iterations, &is_backward, &end) == 6 ||
      (has_guide = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%f,%f,%f,%u,[%255[a-zA-Z0-9_.%+-]%c%c", source_text,
                               &smoothness, &precision, &scales, &iterations, &is_backward, guide_text, &bracket,
                               &end) == 8 &&
                   bracket == ']');
  unsigned int nb_scales = 0, iteration_max = 0;
  // Scales and iterations are rounded to integers, and zero is allowed for both. Precision is
  // checked for sign but stays a float.
  if (!is_read || !read_bracketed_reference(f, source_text, source, "displacement") ||
      (has_guide && !read_bracketed_reference(f, guide_text, guide, "displacement")) || !(precision >= 0) ||
      !(scales >= 0) || !(iterations >= 0) || is_backward > 1 || !nearest_uint(scales, nb_scales) ||
      !nearest_uint(iterations, iteration_max))
    f.invalid_argument("displacement");
  // The text is joined to "scales" in the message: 0 gives "auto-scales" and 3 gives "3 scales".
  char scales_text[32] = "auto-", guide_log[32] = "";
  if (nb_scales) std::snprintf(scales_text, sizeof(scales_text), "%u ", nb_scales);
  if (has_guide) std::snprintf(guide_log, sizeof(guide_log), " with guide [%u]", guide);
  // The word isotropic or anisotropic already tells the sign, so the number is printed without it:
  // -0.2 reads "anisotropic smoothness 0.2".
  f.interpreter.print(f.images, nullptr,
                      "Estimate displacement field from source [%u] to image%s, with %s smoothness %g, precision %g, "
                      "%sscales, %g iteration%s, in %s direction%s.",
                      source, f.selection_text._data, smoothness >= 0 ? "isotropic" : "anisotropic",
                      (double)std::fabs(smoothness), precision, scales_text, (double)iteration_max,
                      plural(iteration_max), is_backward ? "backward" : "forward", guide_log);
  // Both images are taken before the selected ones are overwritten. Without a guide an empty image
  // is passed, where patchmatch uses a null pointer.
  const Lumo<float> source_image = f.referenced_image(source),
                    guide_image = has_guide ? f.referenced_image(guide) : Lumo<float>();
  const bool backward = is_backward != 0;
  f.apply(
      [&](Lumo<float> &img) {
        img.displacement(source_image, smoothness, precision, nb_scales, iteration_max, backward, guide_image);
      },
      [&](const Lumo<float> &img) {
        return img.get_displacement(source_image, smoothness, precision, nb_scales, iteration_max, backward,
                                    guide_image);
      });
  f.consume_argument();
  return true;
}

bool run_noise(frame &f) {
  const char *const arg = f.argument();
  float deviation = 0;
  int type = 0;
  char sep = 0, end;
  bool is_percent = false;
  // is_percent is assigned within the alternatives and ends up true when a form with '%' fits.
  // "10%,2" fails the first three forms and fits the last with three conversions: 10, '%' and 2.
  // "10,2" fails the second form, which resets the flag to false, and then fits the third.
  const bool is_read = std::sscanf(arg, "%f%c", &deviation, &end) == 1 ||
                       (is_percent = std::sscanf(arg, "%f%c%c", &deviation, &sep, &end) == 2 && sep == '%') ||
                       std::sscanf(arg, "%f,%d%c", &deviation, &type, &end) == 2 ||
                       (is_percent = std::sscanf(arg, "%f%c,%d%c", &deviation, &sep, &type, &end) == 3 && sep == '%');
  // Refusing negative deviations keeps the minus sign free to mark percentages below. The bounds
  // on type also protect the lookup in noise_names.
  if (!is_read || !(deviation >= 0) || type < 0 || type > 4) f.invalid_argument("noise");
  f.interpreter.print(f.images, nullptr, "Add %s noise to image%s, with standard deviation %g%s.", noise_names[type],
                      f.selection_text._data, deviation, is_percent ? "%" : "");
  // The noise reads a negative deviation as a percentage of the value range.
  const double sigma = is_percent ? -(double)deviation : (double)deviation;
  const unsigned int noise_type = (unsigned int)type;
  f.apply([&](Lumo<float> &img) { img.noise(sigma, noise_type); });
  f.consume_argument();
  return true;
}

}  // namespace frov_run
