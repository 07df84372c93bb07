// The handlers of the built-in commands, one line each, grouped by the unit that defines them.
// Each is named in its row of frov/run/command_table.cpp.
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

// frov/run/special_items.cpp
bool run_check(frame &f);
bool run_skip(frame &f);
// `eval` is no name of the table: the lookup calls it for a plain `eval` item.
bool run_eval(frame &f);

// frov/run/flow/conditions.cpp
bool run_if(frame &f);
bool run_elif(frame &f);
bool run_else(frame &f);
bool run_endif(frame &f);  // also `fi`

// frov/run/flow/loops.cpp
bool run_do(frame &f);
bool run_while(frame &f);
bool run_repeat(frame &f);
bool run_for(frame &f);
bool run_done(frame &f);
bool run_break(frame &f);
bool run_continue(frame &f);

// frov/run/commands/messages.cpp
bool run_echo(frame &f);
bool run_warn(frame &f);
bool run_error(frame &f);
bool run_print(frame &f);
bool run_debug(frame &f);
bool run_status(frame &f);
bool run_progress(frame &f);
bool run_verbose(frame &f);

// frov/run/commands/image_list.cpp
bool run_keep(frame &f);
bool run_remove(frame &f);
bool run_move(frame &f);
bool run_reverse(frame &f);
bool run_name(frame &f);
bool run_shared(frame &f);
bool run_serialize(frame &f);
bool run_unserialize(frame &f);
bool run_endian(frame &f);

// frov/run/commands/fill.cpp
bool run_fill(frame &f);
bool run_rand(frame &f);
bool run_set(frame &f);
bool run_srand(frame &f);

// frov/run/commands/input.cpp
bool run_input(frame &f);

// frov/run/flow/local.cpp
bool run_local(frame &f);
bool run_endlocal(frame &f);  // also `endl`
bool run_onfail(frame &f);
bool run_return(frame &f);
bool run_quit(frame &f);

// frov/run/flow/definitions.cpp
bool run_command(frame &f);
bool run_uncommand(frame &f);
bool run_noarg(frame &f);
bool run_pass(frame &f);

// frov/run/commands/external.cpp
bool run_exec(frame &f);

// frov/run/flow/threads.cpp
bool run_parallel(frame &f);
bool run_mutex(frame &f);

// frov/run/commands/linear_algebra.cpp
bool run_invert(frame &f);
bool run_solve(frame &f);
bool run_trisolve(frame &f);
bool run_svd(frame &f);
bool run_eigen(frame &f);

// frov/run/commands/resampling.cpp
bool run_rotate(frame &f);
bool run_shift(frame &f);
bool run_warp(frame &f);

// frov/run/commands/output.cpp
bool run_output(frame &f);

// frov/run/commands/value_ranges.cpp
bool run_cut(frame &f);
bool run_normalize(frame &f);
bool run_threshold(frame &f);

// frov/run/commands/palettes.cpp
bool run_index(frame &f);
bool run_map(frame &f);
bool run_equalize(frame &f);
bool run_histogram(frame &f);
bool run_cumulate(frame &f);

// frov/run/commands/operators.cpp: every two-operand operator, by the name it was called with.
bool run_operator(frame &f);

// frov/run/commands/functions.cpp
bool run_math_function(frame &f);  // the functions without argument, by name
bool run_atan2(frame &f);
bool run_round(frame &f);

// frov/run/commands/matrices.cpp
bool run_mse(frame &f);

// frov/run/commands/append_split.cpp
bool run_append(frame &f);
bool run_split(frame &f);
bool run_unroll(frame &f);

// frov/run/commands/crop.cpp
bool run_crop(frame &f);
bool run_autocrop(frame &f);
bool run_extraction(frame &f);  // columns, rows, slices and channels, by name

// frov/run/commands/resize.cpp
bool run_resize(frame &f);

// frov/run/commands/transforms.cpp
bool run_mirror(frame &f);
bool run_permute(frame &f);

// frov/run/commands/discard_sort.cpp
bool run_discard(frame &f);
bool run_sort(frame &f);

// frov/run/commands/filters_linear.cpp
bool run_convolve(frame &f);
bool run_correlate(frame &f);
bool run_gradient(frame &f);
bool run_hessian(frame &f);
bool run_structuretensors(frame &f);

// frov/run/commands/filters_fourier.cpp
bool run_fft(frame &f);  // also `ifft`, by name

// frov/run/commands/filters_blur.cpp
bool run_blur(frame &f);
bool run_boxfilter(frame &f);
bool run_deriche(frame &f);
bool run_vanvliet(frame &f);

// frov/run/commands/filters_smoothing.cpp
bool run_bilateral(frame &f);
bool run_guided(frame &f);
bool run_smooth(frame &f);
bool run_sharpen(frame &f);
bool run_median(frame &f);

// frov/run/commands/morphology.cpp
bool run_dilate(frame &f);
bool run_erode(frame &f);
bool run_distance(frame &f);
bool run_dijkstra(frame &f);
bool run_watershed(frame &f);
bool run_label(frame &f);

// frov/run/commands/repair.cpp
bool run_denoise(frame &f);
bool run_inpaint(frame &f);
bool run_patchmatch(frame &f);
bool run_displacement(frame &f);
bool run_noise(frame &f);

// frov/run/commands/objects3d.cpp
bool run_elevation3d(frame &f);
bool run_isoline3d(frame &f);
bool run_isosurface3d(frame &f);
bool run_streamline3d(frame &f);
bool run_sphere3d(frame &f);
bool run_add3d(frame &f);
bool run_split3d(frame &f);
bool run_check3d(frame &f);
bool run_sub3d(frame &f);
bool run_mul3d(frame &f);
bool run_div3d(frame &f);
bool run_rotate3d(frame &f);
bool run_reverse3d(frame &f);
bool run_color3d(frame &f);  // also `col3d`
bool run_opacity3d(frame &f);

// frov/run/commands/render_settings.cpp
bool run_mode3d(frame &f);
bool run_moded3d(frame &f);
bool run_double3d(frame &f);
bool run_focale3d(frame &f);
bool run_light3d(frame &f);
bool run_specl3d(frame &f);
bool run_specs3d(frame &f);

// frov/run/commands/object3d_render.cpp
bool run_object3d(frame &f);

// frov/run/commands/drawing.cpp
bool run_line(frame &f);
bool run_point(frame &f);
bool run_polygon(frame &f);
bool run_ellipse(frame &f);
bool run_flood(frame &f);
bool run_plasma(frame &f);
bool run_mandelbrot(frame &f);

// frov/run/commands/drawing_data.cpp
bool run_graph(frame &f);
bool run_text(frame &f);

// frov/run/commands/sprites.cpp
bool run_image(frame &f);

// frov/run/commands/windows.cpp
bool run_window(frame &f);  // also w0 to w9, by name
bool run_display(frame &f);
bool run_display3d(frame &f);
bool run_plot(frame &f);

// frov/run/commands/waiting.cpp
bool run_wait(frame &f);
bool run_cursor(frame &f);
bool run_screen(frame &f);
bool run_select(frame &f);
bool run_camera(frame &f);
bool run_files(frame &f);

}  // namespace frov_run
