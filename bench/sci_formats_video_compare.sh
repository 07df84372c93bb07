#!/usr/bin/env bash
# YUV sequences and video side by side in one run, with 1 thread and THREADS threads (default 8):
# our benchmark (bench/sci_formats_bench, cases BM_Yuv* and BM_Video*) against
#   YUV, 100 frames of 1920x1080 RGB written as 4:2:0 and read back to RGB:
#     ffmpeg -threads N, rawvideo rgb24 -> yuv420p and yuv420p -> rgb24 (whole commands, one file
#       in and one out; its own BT.601 limited-range scaler);
#     OpenCV cv2.cvtColor RGB2YUV_I420 / YUV2RGB_I420 frame by frame with the file write and read
#       (cv2.setNumThreads(N)), the input frames in memory before the clock starts, as ours are;
#   video, 100 frames of 640x480 to .mp4 (mpeg2video, 2048 kbit/s, 25 fps) and back:
#     ffmpeg alone encoding the same frames from one rgb24 file and decoding to one (ours passes
#     them through PPM files and runs the same ffmpeg, with its own default threads on both sides).
# Prints the times (median of REPEAT rounds, default 3, the sides alternated) and the ratios
# (ours / theirs; below 1 is faster). Every side's output is checked: ours in the program (its
# frames back within 3 levels, 8 for video), the peers' by the mean difference from our file or
# from the frames, printed beside their times.
# Files go to LUMO_SCI_BENCH_DIR (default /dev/shm), and so do our temporary frame files (TMP):
# ffmpeg alone reads and writes its one file there, so both sides keep their frames on tmpfs.
# Idle OpenMP threads sleep (OMP_WAIT_POLICY=PASSIVE) rather than spin beside the ffmpeg they
# wait for. Run by bench/sci_formats_compare.sh, or alone.
#
# Needs: ffmpeg, python3-opencv, python3-numpy, and a build with bench/sci_formats_bench.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/compare_common.sh"
bench=${1:-$root/build/release/bench/sci_formats_bench}
[ -x "$bench" ] || { echo "sci_formats_video_compare: no benchmark at $bench (build it first)" >&2; exit 1; }
need_tools sci_formats_video_compare opencv numpy
command -v ffmpeg >/dev/null || { echo "sci_formats_video_compare: ffmpeg is missing" >&2; exit 1; }
threads=${THREADS:-8}
repeat=${REPEAT:-3}
min_time=${MIN_TIME:-0}
dir=${LUMO_SCI_BENCH_DIR:-/dev/shm}
export LUMO_SCI_BENCH_DIR=$dir
work=$(mktemp -d "$dir/sci_video_compare_XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMP=$work OMP_WAIT_POLICY=PASSIVE
print_machine "$bench"

LUMO_SCI_BENCH_DIR=$work "$bench" --dump yuv
LUMO_SCI_BENCH_DIR=$work "$bench" --dump video

# The OpenCV side: "write" converts the frames and writes one file, "read" reads it and converts
# back; the time of that part alone is printed in ms, then the mean difference of the check.
opencv() {
  /usr/bin/python3 - "$@" <<'EOF'
import sys, time
import numpy as np
import cv2
mode, n, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
cv2.setNumThreads(n)
W, H, F = 1920, 1080, 100
rgb = np.fromfile(work + "/in.rgb", dtype=np.uint8).reshape(F, H, W, 3)
if mode == "write":
    t0 = time.perf_counter()
    with open(work + "/cv.yuv", "wb") as f:
        for k in range(F):
            f.write(cv2.cvtColor(rgb[k], cv2.COLOR_RGB2YUV_I420).tobytes())
    ms = (time.perf_counter() - t0) * 1000
    ours = np.fromfile(work + "/in.yuv", dtype=np.uint8)
    theirs = np.fromfile(work + "/cv.yuv", dtype=np.uint8)
    err = np.abs(ours.astype(np.int16) - theirs.astype(np.int16)).mean() if ours.size == theirs.size else -1
else:
    t0 = time.perf_counter()
    yuv = np.fromfile(work + "/in.yuv", dtype=np.uint8).reshape(F, H * 3 // 2, W)
    back = [cv2.cvtColor(yuv[k], cv2.COLOR_YUV2RGB_I420) for k in range(F)]
    ms = (time.perf_counter() - t0) * 1000
    err = np.abs(np.stack(back).astype(np.int16) - rgb.astype(np.int16)).mean()
print("%.3f %.3f" % (ms, err))
EOF
}

# Mean difference of two byte files of the same size (-1 otherwise).
difference() {
  /usr/bin/python3 -c '
import sys, numpy as np
a, b = (np.fromfile(p, dtype=np.uint8) for p in sys.argv[1:3])
print("%.3f" % (np.abs(a.astype(np.int16) - b.astype(np.int16)).mean() if a.size == b.size else -1))' "$1" "$2"
}

ffmpeg_yuv_write() {
  ffmpeg -v error -threads "$1" -f rawvideo -pix_fmt rgb24 -s 1920x1080 -i "$work/in.rgb" -threads "$1" \
    -f rawvideo -pix_fmt yuv420p -y "$work/ff.yuv"
}
ffmpeg_yuv_read() {
  ffmpeg -v error -threads "$1" -f rawvideo -pix_fmt yuv420p -s 1920x1080 -i "$work/in.yuv" -threads "$1" \
    -f rawvideo -pix_fmt rgb24 -y "$work/ff.rgb"
}
ffmpeg_video_write() {
  ffmpeg -v error -f rawvideo -pix_fmt rgb24 -s 640x480 -r 25 -i "$work/in_video.rgb" -vcodec mpeg2video -b 2048k \
    -r 25 -y "$work/ff.mp4"
}
ffmpeg_video_read() { ffmpeg -v error -i "$work/ff.mp4" -f rawvideo -pix_fmt rgb24 -y "$work/ff_video.rgb"; }

printf '\n%-12s %8s %10s %10s %10s %9s %9s  %s\n' case threads "ours ms" "ffmpeg ms" "opencv ms" "/ffmpeg" "/opencv" checks
for n in 1 "$threads"; do
  declare -A ours=() ff=() cv=()
  cv_err_write=0 cv_err_read=0
  for _ in $(seq "$repeat"); do
    while IFS=, read -r name ms; do keep_all ours "$name" "$ms"; done < <(ours_round "$bench" "$n" "BM_" \
      --benchmark_filter="^BM_(Yuv|Video)(Write|Read)/$n(/real_time)?\$")
    keep_all ff yuv_write "$(run_ms ffmpeg_yuv_write "$n")"
    keep_all ff yuv_read "$(run_ms ffmpeg_yuv_read "$n")"
    keep_all ff video_write "$(run_ms ffmpeg_video_write)"
    keep_all ff video_read "$(run_ms ffmpeg_video_read)"
    read -r ms cv_err_write < <(opencv write "$n" "$work")
    keep_all cv yuv_write "$ms"
    read -r ms cv_err_read < <(opencv read "$n" "$work")
    keep_all cv yuv_read "$ms"
  done
  ff_err_write=$(difference "$work/in.yuv" "$work/ff.yuv")
  ff_err_read=$(difference "$work/in.rgb" "$work/ff.rgb")
  for row in "yuv_write YuvWrite" "yuv_read YuvRead" "video_write VideoWrite" "video_read VideoRead"; do
    set -- $row
    o=$(median_of ${ours[$2/$n]:-})
    f=$(median_of ${ff[$1]})
    c=$(median_of ${cv[$1]:-})
    case $1 in
      yuv_write) checks="ffmpeg vs our file $ff_err_write, opencv vs our file $cv_err_write" ;;
      yuv_read) checks="ffmpeg vs frames $ff_err_read, opencv vs frames $cv_err_read" ;;
      *) checks="ours checked in the program" ;;
    esac
    printf '%-12s %8s %10s %10s %10s %9s %9s  %s\n' "$1" "$n" "${o:--}" "${f:--}" "${c:--}" "$(ratio "$o" "$f")" \
      "$(ratio "$o" "$c")" "$checks"
  done
  unset ours ff cv
done
echo
echo "Goals: YUV ahead of ffmpeg and OpenCV (ratios below 1) at 1 and $threads threads; video within 1.25x of ffmpeg."
