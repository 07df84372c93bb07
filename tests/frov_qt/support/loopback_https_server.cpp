// The loopback HTTPS server of the tests: one answer per request, then the connection closes.
#include "loopback_https_server.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

// Answers HTTPS requests on a loopback port from a table of prepared answers, driven by Qt
// signals. start() obtains a certificate with its key and listens; it must succeed before a
// connection arrives, because incomingConnection() reads _identity. Each connection's socket feeds
// onRequestBytes(), which gathers bytes until the header is complete, logs path and User-Agent,
// and hands the chosen answer to respond(), at once or after a delay.
struct LoopbackHttpsServer::Identity {
  QSslCertificate certificate;
  QSslKey key;
};

namespace {

// A self-signed certificate for 127.0.0.1 by the openssl program, run from an argument vector.
std::shared_ptr<const LoopbackHttpsServer::Identity> makeIdentity(QString *error) {
  QTemporaryDir folder;
  if (!folder.isValid()) {
    *error = "no temporary folder for the test certificate";
    return nullptr;
  }
  const QString keyFile = folder.filePath("key.pem"), certificateFile = folder.filePath("certificate.pem");
  QProcess openssl;
  // Puts what openssl prints on stderr into readAll(), so the error text below can carry it.
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", keyFile, "-out", certificateFile, "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1"});
  if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode()) {
    *error = "openssl req failed: " + openssl.errorString() + " " + QString::fromLocal8Bit(openssl.readAll());
    return nullptr;
  }
  // Both files are read into memory here, because the temporary folder is removed when this
  // function returns.
  QFile keyPem(keyFile), certificatePem(certificateFile);
  if (!keyPem.open(QIODevice::ReadOnly) || !certificatePem.open(QIODevice::ReadOnly)) {
    *error = "openssl req left no key or certificate";
    return nullptr;
  }
  auto identity = std::make_shared<LoopbackHttpsServer::Identity>();
  identity->certificate = QSslCertificate(certificatePem.readAll(), QSsl::Pem);
  identity->key = QSslKey(keyPem.readAll(), QSsl::Ec, QSsl::Pem);
  if (identity->certificate.isNull() || identity->key.isNull()) {
    *error = "the key or the certificate openssl made does not load";
    return nullptr;
  }
  return identity;
}

QByteArray reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 404: return "Not Found";
    default: return "Status";
  }
}

}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer(Certificate certificate) : _certificate(certificate) {}

LoopbackHttpsServer::~LoopbackHttpsServer() { close(); }

bool LoopbackHttpsServer::start(QString *error) {
  // One identity per kind, shared by the servers of the process. A failed attempt leaves the
  // pointer null, so the next start() tries again.
  static std::shared_ptr<const Identity> trusted, untrusted;
  std::shared_ptr<const Identity> &identity = _certificate == Certificate::Trusted ? trusted : untrusted;
  if (!identity) {
    if (!QSslSocket::supportsSsl()) {
      *error = "Qt has no TLS backend";
      return false;
    }
    identity = makeIdentity(error);
    if (!identity) return false;
    if (_certificate == Certificate::Trusted) {
      // Qt reads no SSL_CERT_FILE: the default configuration is what client sockets start from.
      QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
      configuration.addCaCertificate(identity->certificate);
      QSslConfiguration::setDefaultConfiguration(configuration);
    }
  }
  _identity = identity;
  // Port 0 lets the system pick a free port, which url() then reads back through serverPort().
  if (!listen(QHostAddress::LocalHost, 0)) {
    *error = "cannot listen on 127.0.0.1: " + errorString();
    return false;
  }
  return true;
}

QString LoopbackHttpsServer::url(const QString &path) const {
  return QString("https://127.0.0.1:%1/%2").arg(serverPort()).arg(path);
}

void LoopbackHttpsServer::incomingConnection(qintptr socketDescriptor) {
  // Owned by the server, so a connection still open when the server goes is deleted with it.
  QSslSocket *const socket = new QSslSocket(this);
  if (!socket->setSocketDescriptor(socketDescriptor)) {
    delete socket;
    return;
  }
  socket->setLocalCertificate(_identity->certificate);
  socket->setPrivateKey(_identity->key);
  connect(socket, &QSslSocket::readyRead, this, [this, socket] { onRequestBytes(socket); });
  connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
          [this](const QList<QSslError> &) { ++_failedHandshakes; });
  connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError code) {
    if (code == QAbstractSocket::SslHandshakeFailedError) ++_failedHandshakes;
  });
  connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
    // The map is keyed by address: a stale entry could lend its bytes to a later socket allocated
    // at the same place. Deletion is deferred because the socket is still emitting this signal.
    _partialRequests.remove(socket);
    socket->deleteLater();
  });
  socket->startServerEncryption();
}

void LoopbackHttpsServer::onRequestBytes(QSslSocket *socket) {
  QByteArray &request = _partialRequests[socket];
  request += socket->readAll();
  // A request may arrive in pieces; until the blank line that ends the header is there, the bytes
  // wait in the map.
  const int end = request.indexOf("\r\n\r\n");
  if (end < 0) return;
  const QList<QByteArray> lines = request.left(end).split('\n');
  const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
  // "GET /a/b HTTP/1.1" gives the path "a/b", without the leading slash, which is the form
  // setAnswer() and url() take.
  const QString path = QString::fromLatin1(words.value(1)).mid(1);
  QByteArray userAgent;
  for (const QByteArray &line : lines) {
    const int colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == "user-agent") userAgent = line.mid(colon + 1).trimmed();
  }
  request.clear();
  _requestedPaths.append(path);
  _userAgents.append(userAgent);
  const Answer answer = _answers.value(path, status(404));
  if (answer.delayMs < 0) return;
  if (!answer.delayMs) return respond(socket, answer);
  // With the socket as context, the timer's call is dropped if the client disconnects and the
  // socket is deleted first. The answer is captured by value because the local one is gone by
  // then.
  QTimer::singleShot(answer.delayMs, socket, [this, socket, answer] { respond(socket, answer); });
}

void LoopbackHttpsServer::respond(QSslSocket *socket, const Answer &answer) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + reasonOf(answer.status) + "\r\n";
  // For a 10-byte body, -1 announces 10, -2 stays negative and omits the header, and 100 announces
  // 100 although only 10 bytes follow.
  const qint64 length = answer.announcedLength == -1 ? answer.body.size() : answer.announcedLength;
  if (length >= 0) head += "Content-Length: " + QByteArray::number(length) + "\r\n";
  for (const auto &header : answer.headers) head += header.first + ": " + header.second + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  socket->write(answer.body);
  // Closing after the last byte is written: the answer ends there, complete or cut short.
  socket->disconnectFromHost();
}
