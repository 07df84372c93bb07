// Video through ffmpeg: frames of bytes on its standard input, deeper ones and the frames read as PPM files; the output named once it succeeded.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/core/parallel.h"
#include "lumo/io/converters.h"
#include "lumo/io/paths.h"

namespace lumo_library {

namespace {

// The frame pattern ffmpeg expands; a '%' of the folder's own name is doubled, so the number
// is the only field.
std::string frame_pattern(const lumo::private_folder &folder) {
  std::string pattern;
  for (const char c : folder.path()) {
    pattern += c;
    if (c == '%') pattern += '%';
  }
  return pattern + "/frame_%6d.ppm";
}

std::string frame_name(const lumo::private_folder &folder, unsigned int number) {
  char name[32];
  std::snprintf(name, sizeof(name), "frame_%.6u.ppm", number);
  return folder.file(name);
}

// A list image as a video frame: one slice of three channels, as it stands or converted.
template<typename T> bool is_frame(const Lumo<T> &img) { return img._depth == 1 && img._spectrum == 3; }
template<typename T> Lumo<T> frame_of(const Lumo<T> &img) { return img.get_resize(-100, -100, 1, 3, 1); }

// Whether the PNM writer stores every frame in 8-bit samples (a frame's largest value below 256).
template<typename T> bool is_byte_video(const LumoList<T> &list) {
  for (const Lumo<T> &img : list) {
    if (img.is_empty()) return false;
    if constexpr (!std::is_same<T, unsigned char>::value) {
      double vmin = 0;
      const double vmax = is_frame(img) ? (double)img.max_min(vmin) : (double)frame_of(img).max_min(vmin);
      if (vmax >= 256) return false;
    }
  }
  return true;
}

// Writes all of n bytes to fd; false when the reader is gone.
bool write_all(int fd, const char *data, std::size_t n) {
  while (n) {
    const ssize_t done = ::write(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    n -= (std::size_t)done;
  }
  return true;
}

// The samples of a frame of bytes, interleaved as its PPM file holds them after the header: the
// PNM writer's own bytes (and its warnings), written to memory (the buffer, reused from frame to
// frame), then to fd.
template<typename T> bool write_frame_samples(const Lumo<T> &img, int fd, std::vector<char> &buffer) {
  const Lumo<T> converted = is_frame(img) ? Lumo<T>() : frame_of(img);
  const Lumo<T> &frame = is_frame(img) ? img : converted;
  char header[64];
  const int header_size = std::snprintf(header, sizeof(header), "P6\n%u %u\n255\n", frame._width, frame._height);
  const std::size_t samples = 3 * (std::size_t)frame._width * frame._height;
  // Room for one byte more than the file: the memory stream ends what it holds with a 0.
  buffer.resize((std::size_t)header_size + samples + 1);
  std::FILE *const memory = fmemopen(buffer.data(), buffer.size(), "w");
  if (!memory) return false;
  try {
    frame._save_pnm(memory, nullptr, 0);
  } catch (...) {
    std::fclose(memory);
    throw;
  }
  const long written = std::ftell(memory);
  if (std::fclose(memory) || written != header_size + (long)samples) return false;
  return write_all(fd, buffer.data() + header_size, samples);
}

}  // namespace

template<typename T>
const LumoList<T> &LumoList<T>::save_ffmpeg_external(const char *filename, unsigned int fps, const char *codec,
                                                     unsigned int bitrate) const {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "save_ffmpeg_external(): Specified filename is (null).",
                                lumo_list_instance);
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  if (!codec) codec = lumo::strcasecmp(lumo::split_filename(filename), "flv") ? "mpeg2video" : "flv";
  const Lumo<T> &first = _images[0];
  for (unsigned int l = 1; l < _count; ++l)
    if (_images[l]._width != first._width || _images[l]._height != first._height ||
        _images[l]._depth != first._depth)
      throw LumoInstanceException(LUMO_LIST_INSTANCE "save_ffmpeg_external(): Invalid instance dimensions for file "
                                                     "'%s'.",
                                  lumo_list_instance, filename);
  bool is_written = false;
  converters::fresh_target output(filename);
  const std::vector<std::string> encoding = {"-vcodec", codec, "-b", std::to_string(bitrate) + "k", "-r",
                                             std::to_string(fps), "-y", output.argument()};
  if (!output.is_made()) {
  } else if (is_byte_video(*this)) {
    // Frames of bytes go to ffmpeg through a pipe as it encodes them: no file to write and read
    // back, and the frames are made while the earlier ones are encoded.
    std::vector<std::string> argv = {lumo::ffmpeg_path(), "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                                     std::to_string(first._width) + "x" + std::to_string(first._height), "-i", "-"};
    argv.insert(argv.end(), encoding.begin(), encoding.end());
    is_written = converters::run_converter_fed(argv, [&](int fd) {
      // A frame at least fits in the pipe where the system allows: ffmpeg reads it in one go.
      (void)fcntl(fd, F_SETPIPE_SZ, (int)std::min<std::uint64_t>(3 * (std::uint64_t)first._width * first._height,
                                                                  1 << 20));
      std::vector<char> buffer;
      for (unsigned int l = 0; l < _count; ++l)
        if (!write_frame_samples(_images[l], fd, buffer)) return false;
      return true;
    }) && output.commit();
  } else {
    converters::private_folder folder;
    // A frame per thread: one parallel region for the whole video, the same files on any count.
    lumo::parallel_for(_count, lumo::is_parallel(_count > 1), [&](std::uint64_t l) {
      const Lumo<T> &img = _images[l];
      const std::string name = frame_name(folder, (unsigned int)l + 1);
      if (is_frame(img)) img._save_pnm(nullptr, name.c_str(), 0);
      else frame_of(img)._save_pnm(nullptr, name.c_str(), 0);
    });
    std::vector<std::string> argv = {lumo::ffmpeg_path(), "-i", frame_pattern(folder)};
    argv.insert(argv.end(), encoding.begin(), encoding.end());
    is_written = converters::run_converter(argv, folder, nullptr, false) && output.commit();
  }
  if (!is_written)
    throw LumoIOException(LUMO_LIST_INSTANCE "save_ffmpeg_external(): Failed to save file '%s' with external command "
                                             "'ffmpeg'.",
                          lumo_list_instance, filename);
  return *this;
}

template<typename T>
const Lumo<T> &Lumo<T>::save_video(const char *filename, unsigned int fps, const char *, bool) const {
  if (is_empty()) {
    if (!filename) {
      const LumoList<T> none;
      none.save_ffmpeg_external(filename, fps, nullptr, 2048);
    }
    lumo::fempty(nullptr, filename);
    return *this;
  }
  LumoList<T> frames;
  get_split('z', -1).move_to(frames);
  frames.save_ffmpeg_external(filename, fps, nullptr, 2048);
  return *this;
}

template<typename T>
LumoList<T> &LumoList<T>::load_ffmpeg_external(const char *filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_ffmpeg_external(): Specified filename is (null).",
                                lumo_list_instance);
  lumo::fclose(lumo::fopen(filename, "rb"));
  LumoList<T> frames;
  {
    converters::private_folder folder;
    // The exit status is not the test: a video damaged near its end still gives its first frames.
    // Frames come as 8-bit RGB whatever the source's depth: left to itself, ffmpeg writes deeper
    // sources as 16-bit PPM.
    converters::run_converter({lumo::ffmpeg_path(), "-i", converters::source_argument(filename), "-pix_fmt", "rgb24",
                               frame_pattern(folder)},
                              folder, nullptr, false);
    lumo::silent_exceptions quiet;
    // The frame after the last is missing; a frame the reader refuses ends the video there, and
    // is not kept half read. The frames are read a frame per thread, then kept in order.
    unsigned int count = 0;
    while (!access(frame_name(folder, count + 1).c_str(), F_OK)) ++count;
    std::vector<Lumo<float>> read(count);
    std::unique_ptr<bool[]> is_read(new bool[count]());
    lumo::parallel_for(count, lumo::is_parallel(count > 1), [&](std::uint64_t k) {
      try {
        read[k]._load_pnm(nullptr, frame_name(folder, (unsigned int)k + 1).c_str());
        is_read[k] = true;
      } catch (const LumoException &) {
        read[k].assign();
      }
    });
    for (unsigned int k = 0; k < count && is_read[k]; ++k) {
      Lumo<float> &frame = read[k];
      if (frame.is_empty()) continue;
      frames.insert(Lumo<T>());
      if constexpr (std::is_same<T, float>::value) {
        frame.move_to(frames.back());
      } else {
        Lumo<T> &converted = frames.back().assign(frame._width, frame._height, frame._depth, frame._spectrum);
        for (std::uint64_t i = 0; i < frame.size(); ++i) converted._data[i] = (T)frame._data[i];
      }
      frame.assign();
    }
  }
  assign();
  if (frames.is_empty())
    throw LumoIOException(LUMO_LIST_INSTANCE "load_ffmpeg_external(): Failed to open file '%s' with external command "
                                             "'ffmpeg'.",
                          lumo_list_instance, filename);
  frames.move_to(*this);
  return *this;
}

template<typename T>
LumoList<T> &LumoList<T>::load_video(const char *filename, unsigned int first_frame, unsigned int last_frame,
                                     unsigned int step_frame) {
  if (first_frame || last_frame != ~0U || step_frame > 1)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_video() : File '%s', arguments 'first_frame', 'last_frame' "
                                                   "and 'step_frame' can be only set when using OpenCV "
                                                   "(-Dlumo_use_opencv must be enabled).",
                                lumo_list_instance, filename ? filename : "(null)");
  return load_ffmpeg_external(filename);
}

#define LUMO_INSTANTIATE_VIDEO_(T) \
  template const Lumo<T> &Lumo<T>::save_video(const char *, unsigned int, const char *, bool) const; \
  template LumoList<T> &LumoList<T>::load_ffmpeg_external(const char *); \
  template LumoList<T> &LumoList<T>::load_video(const char *, unsigned int, unsigned int, unsigned int); \
  template const LumoList<T> &LumoList<T>::save_ffmpeg_external(const char *, unsigned int, const char *, \
                                                                unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_VIDEO_)
#undef LUMO_INSTANTIATE_VIDEO_

}  // namespace lumo_library
