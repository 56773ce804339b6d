#include "BoardPort.h"

#include <QCoreApplication>
#include <cstring>

#include "PortBackend.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/TerminalSink.h"

namespace fk {

QString PortLostText(const QString& reason) {
  return QCoreApplication::translate("BoardPort", "Schnittstelle verloren / port lost: %1")
      .arg(reason);
}

BoardPort::BoardPort(PortBackend& backend, Clock& clock, Dialogs& dialogs, QObject* parent)
    : QObject(parent), backend_(backend), clock_(clock), dialogs_(dialogs) {
  connect(&backend_, &PortBackend::readyRead, this, &BoardPort::onReadyRead);
  connect(&backend_, &PortBackend::inputNearlyFull, this, &BoardPort::dropInputNearlyFull);
  connect(&backend_, &PortBackend::closedByError, this, [this](const QString& reason) {
    lostReason_ = reason.isEmpty() ? QStringLiteral("?") : reason;
    notifyOpen();
    const QString copy = lostReason_;  // a receiver may take the reason
    emit lost(copy);
  });
}

bool BoardPort::setPortName(const QString& name, QString* error) {
  if (name == portName_) return true;
  portName_ = name;
  if (!isOpen()) return true;
  backend_.close();
  receiver_.reset();
  const bool ok = backend_.open(portName_, error);
  notifyOpen();
  return ok;
}

bool BoardPort::open(QString* error) {
  if (backend_.isOpen()) return true;
  receiver_.reset();
  const bool ok = backend_.open(portName_, error);
  if (ok) lostReason_.clear();
  notifyOpen();
  return ok;
}

void BoardPort::close() {
  if (backend_.isOpen()) backend_.close();
  notifyOpen();
}

bool BoardPort::isOpen() const { return backend_.isOpen(); }

void BoardPort::purge(bool input, bool output) {
  if (backend_.isOpen()) backend_.purge(input, output);
}

QStringList BoardPort::portNames() const { return backend_.portNames(); }

QList<PortEntry> BoardPort::portEntries() const { return backend_.portEntries(); }

QString BoardPort::portListStamp() const { return backend_.portListStamp(); }

bool BoardPort::portPresent() const { return backend_.present(portName_); }

bool BoardPort::portInProcess(const QString& name) const { return backend_.inProcess(name); }
PortAdapter BoardPort::adapter() const { return backend_.adapter(); }

bool BoardPort::setTerminalConnected(bool connected, QString* error) {
  if (!terminalAttached_) return isOpen() == connected;
  if (connected) return open(error);
  close();
  return true;
}

void BoardPort::attachReceiver(bool attached) {
  if (attached && !receiverAttached_) receiver_.reset();
  receiverAttached_ = attached;
}

void BoardPort::WriteToBoard(const std::uint8_t* bytes, std::uint32_t count) {
  clearRxBuffer();
  writeWhileOpen(reinterpret_cast<const char*>(bytes), count, tr("FEHLER"));
  clock_.processEvents();
}

void BoardPort::writeWhileOpen(const char* bytes, qint64 count, const QString& errorCaption) {
  if (!backend_.isOpen() || count <= 0 || backend_.write(bytes, count)) return;
  backend_.close();
  notifyOpen();
  dialogs_.message(errorCaption,
                   tr("Es trat ein Fehler beim Schreiben auf dem Comport auf. "
                      "Schnittstelle deaktivert!"),
                   DlgIcon::Error, DlgButtons::Ok);
}

void BoardPort::SendFrame(std::uint8_t command, std::uint8_t address, const std::uint8_t* payload,
                          std::uint32_t length) {
  const std::uint32_t n = EncodeFrame(tx_, command, address, payload, length);
  if (n > 0) WriteToBoard(tx_.data(), n);
}

void BoardPort::writeTyped(const QByteArray& bytes, const QString& errorCaption) {
  writeWhileOpen(bytes.constData(), bytes.size(), errorCaption);
}

void BoardPort::dropInputNearlyFull() { purge(true, false); }

void BoardPort::onReadyRead() {
  // A packet handler that lets events run (a reply, a message box) can see further bytes
  // announced. Such a nested pass first hands on the rest of the running batch, then reads
  // the next one, so frames keep coming, in order, under a modal box; the outer pass finds
  // the batch done when the handler returns.
  while (backend_.isOpen()) {
    if (batchPos_ < batchLen_) {
      feedBatch();
      continue;
    }
    if (backend_.bytesAvailable() <= 0) return;
    if (!linked()) {
      readRaw(backend_.bytesAvailable());
      return;
    }
    // Linked: read each batch once and give the same bytes to every attached link.
    const qint64 n = backend_.read(readChunk_.data(), static_cast<qint64>(readChunk_.size()));
    if (n <= 0) return;
    batchPos_ = 0;
    batchLen_ = std::size_t(n);
    if (terminalAttached_ && terminal_) terminal_->feedReceived(readChunk_.data(), batchLen_);
  }
  batchPos_ = batchLen_ = 0;  // a closed port drops what it had not handed on
}

void BoardPort::feedBatch() {
  if (!receiverAttached_) {
    batchPos_ = batchLen_;
    return;
  }
  // Up to the end of the next packet: its handler may run a nested pass, which must find
  // the batch moved on and can then reuse readChunk_.
  const char* start = readChunk_.data() + batchPos_;
  const std::size_t rest = batchLen_ - batchPos_;
  const void* end = std::memchr(start, '\r', rest);
  const std::size_t n = end ? std::size_t(static_cast<const char*>(end) - start) + 1 : rest;
  batchPos_ += n;
  receiver_.feed(start, n);
}

void BoardPort::readRaw(qint64 count) {
  while (count > 0) {
    const qint64 n = backend_.read(readChunk_.data(),
                                   std::min<qint64>(count, static_cast<qint64>(readChunk_.size())));
    if (n <= 0) break;
    count -= n;
    // Whatever does not fit behind the bytes already there is cut off.
    const std::uint32_t room = kRxBufferData - rxCount_;
    const std::uint32_t take = std::min<std::uint32_t>(room, static_cast<std::uint32_t>(n));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(readChunk_.data()), take,
                rxBuffer_.begin() + rxCount_);
    rxCount_ += take;
    rxBuffer_[rxCount_] = 0;
  }
}

void BoardPort::notifyOpen() {
  const bool open = backend_.isOpen();
  if (open == lastOpen_) return;
  lastOpen_ = open;
  emit openChanged(open);
}

}  // namespace fk
