// A small HTTP or HTTPS server on 127.0.0.1 for download tests: fixed answers by path, one
// request per connection, stopped with the object. Nothing leaves the machine.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace lumo_test {

// The constructor prepares the optional certificate, the listening socket and the port, then
// starts one background thread that accepts connections and answers them in turn. A test registers
// answers with route(), requests the addresses url() builds, and reads the request counts with
// hits(). The test's thread and the server's thread share the answer and count tables under one
// mutex, and an atomic flag ends the loop on destruction. Since connections are served one after
// another, a stalled answer holds back those behind it.
class loopback_server {
 public:
  struct answer {
    int status = 200;
    std::string body;
    std::string location;      // a Location header (for redirections)
    bool is_stalled = false;   // sends the headers and part of the body, then nothing
  };

  explicit loopback_server(bool is_tls = false) : _is_tls(is_tls) {
    if (is_tls) make_certificate();
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so several servers can run at once; getsockname()
    // below reads back the one chosen, for url().
    address.sin_port = 0;
    ::bind(_socket, (sockaddr *)&address, sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(_socket, (sockaddr *)&address, &length);
    _port = ntohs(address.sin_port);
    ::listen(_socket, 16);
    // Started last, because serve() reads _socket and _context without a lock.
    _thread = std::thread([this] { serve(); });
  }

  ~loopback_server() {
    _is_stopping = true;
    // Joined before the socket and the TLS context are released, since the thread uses both until
    // serve() returns.
    _thread.join();
    ::close(_socket);
    if (_context) SSL_CTX_free(_context);
    if (!_ca_file.empty()) std::remove(_ca_file.c_str());
  }

  loopback_server(const loopback_server &) = delete;
  loopback_server &operator=(const loopback_server &) = delete;

  // Replaces an earlier answer for the same path, and may be called while the server runs: the
  // next lookup sees it.
  void route(const std::string &path, const answer &a) {
    std::lock_guard<std::mutex> lock(_mutex);
    _answers[path] = a;
  }
  std::string url(const std::string &path) const {
    return std::string(_is_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + path;
  }
  unsigned int hits(const std::string &path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A path not yet requested gets an entry of 0 here, so the result is 0.
    return _hits[path];
  }
  // The PEM file of the server's own certificate, which clients must trust (TLS only).
  const std::string &ca_file() const { return _ca_file; }

 private:
  void make_certificate() {
    EVP_PKEY *const key = EVP_EC_gen("P-256");
    X509 *const cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME *const name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, (const unsigned char *)"localhost", -1, -1, 0);
    // Subject and issuer are the same, so the certificate signs itself and can serve as the
    // client's CA file.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (const auto &ext : {std::make_pair(NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"),
                            std::make_pair(NID_basic_constraints, "critical,CA:TRUE")}) {
      X509_EXTENSION *const e = X509V3_EXT_conf_nid(nullptr, &ctx, ext.first, ext.second);
      X509_add_ext(cert, e, -1);
      X509_EXTENSION_free(e);
    }
    // Signed after the extensions are added, because the signature covers them.
    X509_sign(cert, key, EVP_sha256());
    char ca_name[] = "/tmp/lumo_test_ca_XXXXXX";
    const int fd = ::mkstemp(ca_name);
    std::FILE *const file = ::fdopen(fd, "w");
    PEM_write_X509(file, cert);
    std::fclose(file);
    _ca_file = ca_name;
    _context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(_context, cert);
    SSL_CTX_use_PrivateKey(_context, key);
    // The context holds its own references to the certificate and key, so these can be dropped.
    X509_free(cert);
    EVP_PKEY_free(key);
  }

  struct connection {
    int fd;
    SSL *ssl;
    long read(char *buffer, int size) { return ssl ? SSL_read(ssl, buffer, size) : ::read(fd, buffer, (size_t)size); }
    void write(const std::string &text) {
      if (ssl) SSL_write(ssl, text.data(), (int)text.size());
      else if (::write(fd, text.data(), text.size()) < 0) return;
    }
  };

  void serve() {
    while (!_is_stopping) {
      pollfd p = {_socket, POLLIN, 0};
      // The 50 ms limit brings the loop back to check _is_stopping even when no client connects.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(_socket, nullptr, nullptr);
      if (fd < 0) continue;
      // Set before the handshake, so a client silent for 5 s fails SSL_accept() or a read instead
      // of blocking the thread.
      timeval limit = {5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
      connection c = {fd, nullptr};
      if (_context) {
        c.ssl = SSL_new(_context);
        SSL_set_fd(c.ssl, fd);
        if (SSL_accept(c.ssl) <= 0) {
          SSL_free(c.ssl);
          ::close(fd);
          continue;
        }
      }
      answer_request(c);
      if (c.ssl) {
        SSL_shutdown(c.ssl);
        SSL_free(c.ssl);
      }
      ::close(fd);
    }
  }

  void answer_request(connection &c) {
    std::string request;
    char buffer[4096];
    // Searches the whole text each time, as the blank line ending the headers may be split between
    // two reads.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const long n = c.read(buffer, sizeof(buffer));
      if (n <= 0) return;
      request.append(buffer, (size_t)n);
    }
    // For "GET /a HTTP/1.1", start is 4 and end is 6, giving "/a"; a query string stays part of
    // the path.
    const std::size_t start = request.find(' ') + 1, end = request.find(' ', start);
    const std::string path = request.substr(start, end - start);
    answer a;
    a.status = 404;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      // Counted before the lookup, so requests answered with 404 count too.
      ++_hits[path];
      const auto found = _answers.find(path);
      // Copied, so the lock is free during the write and any stall.
      if (found != _answers.end()) a = found->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + (a.status < 400 ? " OK" : " Error") + "\r\n";
    if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
    // Promises more than is sent: 10 bytes are announced as 21, and an empty body as 1, so the
    // client keeps waiting.
    const std::size_t length = a.is_stalled ? a.body.size() * 2 + 1 : a.body.size();
    head += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    c.write(head + a.body);
    // A stalled answer keeps the connection open and silent, up to ten seconds or the end of the server.
    for (int k = 0; a.is_stalled && k < 200 && !_is_stopping; ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  bool _is_tls;
  SSL_CTX *_context = nullptr;
  std::string _ca_file;
  int _socket = -1;
  unsigned int _port = 0;
  // Atomic because the destructor sets it while the server thread reads it without _mutex.
  std::atomic<bool> _is_stopping{false};
  // Guards _answers and _hits.
  std::mutex _mutex;
  std::map<std::string, answer> _answers;
  std::map<std::string, unsigned int> _hits;
  std::thread _thread;
};

}  // namespace lumo_test
