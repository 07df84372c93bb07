#!/usr/bin/env bash
# Scientific and mesh files side by side: bench/sci_formats_bench (a 256x256x256 float volume read
# into and written from a float list as .nii, .hdr/.img, .inr and .pan; an OFF mesh of 1,000,000 vertices
# and 2,000,000 triangles written and read) against nibabel (load + get_fdata(dtype=float32),
# nib.save), cp of the same bytes, Open3D (read_triangle_mesh / write_triangle_mesh) and meshio
# (meshio.read / meshio.write), all on tmpfs in the same run at 1 and 8 threads, rounds alternated.
# Times are medians over the repetitions of a round, then over the rounds, on every side, in ms. The video cases'
# own script runs at the end when it is there.
#
# Not the same work where noted: meshio reads and writes triangles only, without the face colours of our files, so it works on a
# file of its own of the same mesh without colours.
# Usage: bench/sci_formats_compare.sh [path/to/sci_formats_bench]   (REPEAT: default 3;
# LUMO_SCI_BENCH_DIR: default /dev/shm)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/release/bench/sci_formats_bench}
. "$root/bench/compare_common.sh"
repeat=${REPEAT:-3}
dir=${LUMO_SCI_BENCH_DIR:-/dev/shm}

need_tools sci_formats_compare.sh numpy nibabel open3d meshio
python=/usr/bin/python3

work=$(mktemp -d "$dir/sci_formats_compare_XXXXXX")
trap 'rm -rf "$work"' EXIT
export OMP_WAIT_POLICY=PASSIVE
print_machine "$bench"

LUMO_SCI_BENCH_DIR=$work "$bench" --dump volume
LUMO_SCI_BENCH_DIR=$work "$bench" --dump mesh
LUMO_SCI_BENCH_DIR=$work "$bench" --dump pan
for f in in.nii in.hdr in.img in.inr in.pan in.off; do
  [ -f "$work/$f" ] || { echo "sci_formats_compare.sh: the benchmark left no $f" >&2; exit 1; }
done

results=$work/results.csv
: >"$results"

# nibabel, Open3D and meshio, timed inside Python (its start not counted); every result checked.
python_peers() {
  OMP_NUM_THREADS=$1 $python - "$1" "$work" "$repeat" <<'PY' >>"$results"
import os, sys, time
import numpy as np, nibabel as nib, open3d as o3d, meshio
n, work, repeat = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
o3d.utility.set_verbosity_level(o3d.utility.VerbosityLevel.Error)
def median(f):
    t = []
    for _ in range(repeat):
        s = time.perf_counter(); f(); t.append((time.perf_counter() - s) * 1000)
    t.sort()
    return t[len(t) // 2] if len(t) % 2 else (t[len(t) // 2 - 1] + t[len(t) // 2]) / 2
def out(peer, case, ms):
    print("%s,%s,%d,%.1f" % (peer, case, n, ms))
p = lambda name: os.path.join(work, name)
# The volume: our .nii file and Analyze pair read by nibabel, checked against the values in the .nii file.
ours = np.fromfile(p("in.nii"), dtype=np.float32, offset=352).reshape((256, 256, 256), order="F")
# Our headers say four dimensions, the last of size 1.
same = lambda a: a.shape[:3] == ours.shape and (a.reshape(ours.shape) == ours).all()
assert same(nib.load(p("in.hdr")).get_fdata(dtype=np.float32))
out("nibabel", "read/hdr", median(lambda: nib.load(p("in.hdr"), mmap=False).get_fdata(dtype=np.float32)))
assert same(nib.load(p("in.nii")).get_fdata(dtype=np.float32))
out("nibabel", "read/nii", median(lambda: nib.load(p("in.nii"), mmap=False).get_fdata(dtype=np.float32)))
out("nibabel", "write/nii", median(lambda: nib.save(nib.Nifti1Image(ours, np.eye(4)), p("nib_out.nii"))))
pair_image = nib.AnalyzeImage(ours, np.eye(4))
out("nibabel", "write/hdr", median(lambda: nib.save(pair_image, p("nib_out.hdr"))))
assert same(nib.load(p("nib_out.hdr")).get_fdata(dtype=np.float32))
for f in ("nib_out.nii", "nib_out.hdr", "nib_out.img"):
    os.remove(p(f))
# The mesh: our file read by Open3D; meshio on its own file of the same triangles.
mesh = o3d.io.read_triangle_mesh(p("in.off"))
assert len(mesh.vertices) == 1000000 and len(mesh.triangles) == 2000000
out("open3d", "read/off", median(lambda: o3d.io.read_triangle_mesh(p("in.off"))))
out("open3d", "write/off", median(lambda: o3d.io.write_triangle_mesh(p("o3d_out.off"), mesh)))
assert len(o3d.io.read_triangle_mesh(p("o3d_out.off")).triangles) == 2000000
os.remove(p("o3d_out.off"))
m = meshio.Mesh(np.asarray(mesh.vertices), [("triangle", np.asarray(mesh.triangles))])
meshio.write(p("meshio.off"), m, file_format="off")
assert meshio.read(p("meshio.off"), file_format="off").cells[0].data.shape == (2000000, 3)
out("meshio", "read/off", median(lambda: meshio.read(p("meshio.off"), file_format="off")))
out("meshio", "write/off", median(lambda: meshio.write(p("meshio_out.off"), m, file_format="off")))
os.remove(p("meshio.off")); os.remove(p("meshio_out.off"))
PY
}

# cp of the same bytes: each file to a new name (the pair is two files).
cp_peers() {
  local n=$1 ms
  for f in nii inr pan; do
    ms=$(median_ms cp "$work/in.$f" "$work/cp_out.$f"); echo "cp,$f,$n,$ms" >>"$results"
  done
  ms=$(median_ms sh -c "cp '$work/in.hdr' '$work/cp_out.hdr' && cp '$work/in.img' '$work/cp_out.img'")
  echo "cp,hdr,$n,$ms" >>"$results"
  rm -f "$work"/cp_out.*
}

declare -A ours
for n in 1 8; do
  for round in 1 2; do
    python_peers "$n"
    cp_peers "$n"
    while IFS=, read -r name ms; do keep_all ours "$name/$n" "$ms"; done < <(
      LUMO_SCI_BENCH_DIR=$work ours_medians "$bench" "$n" "BM_" \
        --benchmark_filter="Volume(Read|Write)/[0-9]+/$n/|Off(Read|Write)/$n/|Pandore(Read|Write)/$n/")
  done
done

# The median over the rounds of a peer's per-round medians, as for ours.
peer_ms() { median_of $(awk -F, -v p="$1" -v c="$2" -v n="$3" '$1 == p && $2 == c && $3 == n { print $4 }' "$results"); }
# Our benchmark names: Volume{Read,Write}/<format index>/<threads>, Off{Read,Write}/<threads>,
# each kept under its name and the thread count of the run.
ours_ms() { median_of ${ours[$1/$2]:-}; }
formats=(nii hdr inr pan)
echo
printf '%-10s %3s %10s %10s %10s %8s %8s\n' case thr ours nibabel cp "ours/nib" "ours/cp"
for n in 1 8; do
  for k in 0 1 2 3; do
    f=${formats[$k]}
    for op in read write; do
      name=$([ $op = read ] && echo VolumeRead || echo VolumeWrite)/$k/$n
      # Pandore has its own cases, named by thread count only.
      [ "$f" = pan ] && name=$([ $op = read ] && echo PandoreRead || echo PandoreWrite)/$n
      o=$(ours_ms "$name" "$n")
      nb=$([ "$f" = inr ] || [ "$f" = pan ] && echo - || peer_ms nibabel "$op/$f" "$n")
      c=$(peer_ms cp "$f" "$n")
      printf '%-10s %3s %10s %10s %10s %8s %8s\n' "$op/$f" "$n" "$o" "${nb:--}" "$c" "$(ratio "$o" "$nb")" "$(ratio "$o" "$c")"
    done
  done
done
echo
printf '%-10s %3s %10s %10s %10s %8s %8s\n' case thr ours open3d meshio "ours/o3d" "ours/mio"
for n in 1 8; do
  for op in read write; do
    name=$([ $op = read ] && echo OffRead || echo OffWrite)/$n
    o=$(ours_ms "$name" "$n")
    a=$(peer_ms open3d "$op/off" "$n")
    b=$(peer_ms meshio "$op/off" "$n")
    printf '%-10s %3s %10s %10s %10s %8s %8s\n' "$op/off" "$n" "$o" "$a" "$b" "$(ratio "$o" "$a")" "$(ratio "$o" "$b")"
  done
done
echo "goals: volumes below 1 against nibabel and below 1.5 against cp; OFF below 1 against both peers."

# The video and YUV cases have a script of their own.
if [ -x "$root/bench/sci_formats_video_compare.sh" ]; then
  echo
  "$root/bench/sci_formats_video_compare.sh" "$bench"
fi
