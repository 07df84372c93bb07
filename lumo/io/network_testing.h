// Internal to the library and its tests: trusting one more certificate authority, so that
// tests can download from a loopback HTTPS server with its own certificate.
#pragma once

namespace lumo_library {
namespace lumo {
namespace testing {
// A PEM file of authorities that downloads trust instead of the system's (null: the system's).
void set_network_ca_file(const char *path);
}  // namespace testing
}  // namespace lumo
}  // namespace lumo_library
