// Matrix commands of the linear algebra: invert, solve, trisolve, svd and eigen. Each selected
// image is a matrix (width columns, height rows); the algebra is the library's.
#include "frov/run/handlers.h"
#include "frov/run/shared_views.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The "[index]" argument of solve and trisolve, then the solver on every selected image.
template<typename Solver>
bool run_solver(frame &f, const char *name, const char *log, Solver &&solver) {
  unsigned int ind;
  if (!f.read_image_reference(f.argument(true), ind, name)) f.invalid_argument(name);
  f.interpreter.print(f.images, nullptr, log, f.selection_text._data, (int)ind);
  const Lumo<float> A = f.referenced_image(ind);
  f.apply([&](Lumo<float> &B) { solver(B, A); });
  f.consume_argument();
  return true;
}

// The decompositions: each selected image gives `count` results (`decompose` fills them). In
// place the first result replaces the image and the others follow it; with `+` all go to the end.
template<unsigned int count, typename Decompose>
void decompose_selection(frame &f, Decompose &&decompose) {
  unsigned int offset = 0;
  for (unsigned int k = 0; k < f.selection_size(); ++k) {
    const unsigned int ind = f.selection[k] + offset;
    Lumo<float> results[count];
    decompose(f.images[ind], results);
    Lumo<char> name = f.names[ind].get_copymark();
    if (f.is_plus) {
      f.names.insert(count - 1, name);
      name.move_to(f.names);
      for (Lumo<float> &res : results) res.move_to(f.images);
    } else {
      f.names.insert(count - 1, name, ind + 1);
      replace_image(f, ind, results[0]);
      for (unsigned int l = 1; l < count; ++l) results[l].move_to(f.images, ind + l);
      offset += count - 1;
    }
  }
  f.images_changed();
}

const char *matrix_ending(const frame &f) { return f.selection_size() > 1 ? "ce" : "x"; }

}  // namespace

bool run_invert(frame &f) {
  f.interpreter.print(f.images, nullptr, "Invert matrix image%s.", f.selection_text._data);
  f.apply([](Lumo<float> &img) { img.invert(true); });
  return true;
}

bool run_solve(frame &f) {
  return run_solver(f, "solve", "Solve linear system AX = B, with B-vector%s and A-matrix [%d].",
                    [](Lumo<float> &B, const Lumo<float> &A) { B.solve(A); });
}

bool run_trisolve(frame &f) {
  return run_solver(f, "trisolve", "Solve tridiagonal system AX = B, with B-vector%s and tridiagonal A-matrix [%d].",
                    [](Lumo<float> &B, const Lumo<float> &A) { B.solve_tridiagonal(A); });
}

bool run_svd(frame &f) {
  f.interpreter.print(f.images, nullptr, "Compute SVD decomposition%s of matri%s%s.",
                      f.selection_size() > 1 ? "s" : "", matrix_ending(f), f.selection_text._data);
  // Sorted singular values, at most 100 sweeps, nothing added to the diagonal.
  decompose_selection<3>(f, [](const Lumo<float> &img, Lumo<float> *usv) { img.SVD(usv[0], usv[1], usv[2], true, 100, 0); });
  return true;
}

bool run_eigen(frame &f) {
  f.interpreter.print(f.images, nullptr, "Compute eigen-values/vectors of symmetric matri%s or matrix field%s.",
                      matrix_ending(f), f.selection_text._data);
  decompose_selection<2>(f, [](const Lumo<float> &img, Lumo<float> *res) { img.frov_symmetric_eigen(res[0], res[1]); });
  return true;
}

}  // namespace frov_run
