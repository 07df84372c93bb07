// Repair and correspondence commands: denoise, patchmatch, displacement and noise.
#include <cstdio>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A reference read by a pattern without its brackets.
bool read_bracketed_reference(frame &f, const char *selection_text, unsigned int &index, const char *name) {
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", selection_text);
  return f.read_image_reference(reference, index, name);
}

const char *plural(double count) { return count == 1 ? "" : "s"; }

const char *const noise_names[5] = {"gaussian", "uniform", "salt&pepper", "poisson", "rice"};

}  // namespace

bool run_denoise(frame &f) {
  const char *const arg = f.argument();
  float sigma_s = 0, sigma_p = 10, patch = 5, lookup = 6, smoothness = 1;
  unsigned int is_fast = 0;
  char end;
  const bool is_read =
      std::sscanf(arg, "%f%c", &sigma_s, &end) == 1 || std::sscanf(arg, "%f,%f%c", &sigma_s, &sigma_p, &end) == 2 ||
      std::sscanf(arg, "%f,%f,%f%c", &sigma_s, &sigma_p, &patch, &end) == 3 ||
      std::sscanf(arg, "%f,%f,%f,%f%c", &sigma_s, &sigma_p, &patch, &lookup, &end) == 4 ||
      std::sscanf(arg, "%f,%f,%f,%f,%f%c", &sigma_s, &sigma_p, &patch, &lookup, &smoothness, &end) == 5 ||
      std::sscanf(arg, "%f,%f,%f,%f,%f,%u%c", &sigma_s, &sigma_p, &patch, &lookup, &smoothness, &is_fast, &end) == 6;
  unsigned int patch_size = 0, lookup_size = 0;
  if (!is_read || !(sigma_s >= 0) || !(sigma_p >= 0) || !(patch >= 0) || !(lookup >= 0) || is_fast > 1 ||
      !nearest_uint(patch, patch_size) || !nearest_uint(lookup, lookup_size))
    f.invalid_argument("denoise");
  f.interpreter.print(f.images, nullptr,
                      "Denoise image%s using %gx%g patchs, with standard deviations %lg,%g, lookup size %g and "
                      "smoothness %g.",
                      f.selection_text._data, (double)patch_size, (double)patch_size, (double)sigma_s, sigma_p,
                      (double)lookup_size, smoothness);
  const bool fast = is_fast != 0;
  const auto get = [&](const Lumo<float> &img) {
    return img.get_blur_patch(sigma_s, sigma_p, patch_size, lookup_size, smoothness, fast);
  };
  f.apply(
      [&](Lumo<float> &img) {
        if (!img.is_empty() && patch_size && lookup_size) get(img).move_to(img);
      },
      get);
  f.consume_argument();
  return true;
}

bool run_patchmatch(frame &f) {
  const char *const arg = f.argument(true);
  char patch_text[256], guide_text[256], bracket = 0, end;
  float width = 0, height = 0, depth = 1, iterations = 5, tries = 5;
  unsigned int is_score = 0, patch = 0, guide = 0;
  bool has_guide = false;
  bool is_read = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f%c", patch_text, &width, &end) == 2;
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
  const Lumo<float> *const guide_pointer = has_guide ? &guide_image : nullptr;
  const bool score = is_score != 0;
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
  float smoothness = 0.1f, precision = 5, scales = 0, iterations = 10000;
  unsigned int is_backward = 1, source = 0, guide = 0;
  bool has_guide = false;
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
  if (!is_read || !read_bracketed_reference(f, source_text, source, "displacement") ||
      (has_guide && !read_bracketed_reference(f, guide_text, guide, "displacement")) || !(precision >= 0) ||
      !(scales >= 0) || !(iterations >= 0) || is_backward > 1 || !nearest_uint(scales, nb_scales) ||
      !nearest_uint(iterations, iteration_max))
    f.invalid_argument("displacement");
  char scales_text[32] = "auto-", guide_log[32] = "";
  if (nb_scales) std::snprintf(scales_text, sizeof(scales_text), "%u ", nb_scales);
  if (has_guide) std::snprintf(guide_log, sizeof(guide_log), " with guide [%u]", guide);
  f.interpreter.print(f.images, nullptr,
                      "Estimate displacement field from source [%u] to image%s, with %s smoothness %g, precision %g, "
                      "%sscales, %g iteration%s, in %s direction%s.",
                      source, f.selection_text._data, smoothness >= 0 ? "isotropic" : "anisotropic",
                      (double)std::fabs(smoothness), precision, scales_text, (double)iteration_max,
                      plural(iteration_max), is_backward ? "backward" : "forward", guide_log);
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
  const bool is_read = std::sscanf(arg, "%f%c", &deviation, &end) == 1 ||
                       (is_percent = std::sscanf(arg, "%f%c%c", &deviation, &sep, &end) == 2 && sep == '%') ||
                       std::sscanf(arg, "%f,%d%c", &deviation, &type, &end) == 2 ||
                       (is_percent = std::sscanf(arg, "%f%c,%d%c", &deviation, &sep, &type, &end) == 3 && sep == '%');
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
