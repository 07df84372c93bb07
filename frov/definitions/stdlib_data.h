// Internal: the standard library as the build embeds it, a compressed serialized buffer.
#pragma once

#include "lumo/core/image.h"

namespace frov_stdlib {

// Generated at build time from frov/stdlib/*.frov.
extern const unsigned char data[];
extern const unsigned int size;

// The text held by a serialized buffer of one char image; throws when the buffer holds
// anything else, or a text without its terminating zero.
lumo_library::Lumo<char> unserialize_text(const unsigned char *buffer, unsigned int length);

}  // namespace frov_stdlib
