// An HTTPS server on 127.0.0.1 for tests: answers set per path, over a certificate made at test time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <memory>

class QSslSocket;

class LoopbackHttpsServer : public QTcpServer {
  Q_OBJECT

 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Held this long before answering; -1: never answered while the server lives.
    int delayMs = 0;
    // The Content-Length sent: -1 the body's size, -2 none (the body ends when the connection
    // closes). Larger than the body: the connection closes after the body, the answer cut short.
    qint64 announcedLength = -1;
  };
  static Answer text(const QByteArray &body) { return Answer{200, body, {}, 0, -1}; }
  static Answer status(int code, const QList<QPair<QByteArray, QByteArray>> &headers = {}) {
    return Answer{code, "<html>" + QByteArray::number(code) + "</html>", headers, 0, -1};
  }

  // Trusted: its certificate is added to the process's default TLS configuration, which every
  // client connection then checks it against; untrusted: a certificate of its own, never added.
  enum class Certificate { Trusted, Untrusted };
  // The certificate and its key.
  struct Identity;
  explicit LoopbackHttpsServer(Certificate certificate = Certificate::Trusted);
  ~LoopbackHttpsServer() override;

  // Makes the certificate (once per process and kind) and listens on a free port of 127.0.0.1;
  // false with the reason in error when something is missing.
  bool start(QString *error);
  // "https://127.0.0.1:<port>/<path>".
  QString url(const QString &path) const;
  void setAnswer(const QString &path, const Answer &answer) { _answers[path] = answer; }

  // What the server was asked, in the order of arrival: paths and User-Agent headers.
  QList<QString> requestedPaths() const { return _requestedPaths; }
  QList<QByteArray> userAgents() const { return _userAgents; }
  // Connections whose TLS handshake failed.
  int failedHandshakes() const { return _failedHandshakes; }

 protected:
  void incomingConnection(qintptr socketDescriptor) override;

 private:
  void onRequestBytes(QSslSocket *socket);
  void respond(QSslSocket *socket, const Answer &answer);

  Certificate _certificate;
  std::shared_ptr<const Identity> _identity;
  QMap<QString, Answer> _answers;
  QMap<QSslSocket *, QByteArray> _partialRequests;
  QList<QString> _requestedPaths;
  QList<QByteArray> _userAgents;
  int _failedHandshakes = 0;
};
