/*
 * Ties the terminal connection to the life of a modal dialog. The first show or paint opens the
 * connection and reports a failure; every close runs through done(), which may drop the connection
 * and then ends the program unless TerminalRequested is set.
 */
#include "Udebug.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/BoardPort.h"
#include "link/Dialogs.h"

TFDebug::TFDebug(fk::Services& services, fk::DebugHost& host, QWidget* parent)
    : QDialog(parent), services_(services), host_(host) {
  setModal(true);
  BitBtn4 = new QPushButton(QStringLiteral("Controller flashen && Terminal..."), this);
  BitBtn5 = new QPushButton(QStringLiteral("Exit"), this);
  // Auto-default buttons of a dialog react to Enter, which would close the window here.
  BitBtn4->setAutoDefault(false);
  BitBtn5->setAutoDefault(false);
  connect(BitBtn4, &QPushButton::clicked, this, &TFDebug::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &TFDebug::BitBtn5Click);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn4);
  buttons->addStretch();
  buttons->addWidget(BitBtn5);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addLayout(buttons);
  resize(640, 480);
}

void TFDebug::BitBtn4Click() {
  // Set before close(), because close() leads to done(), which reads it.
  TerminalRequested = true;
  close();
}

void TFDebug::BitBtn5Click() { close(); }

void TFDebug::showEvent(QShowEvent* event) {
  FormPaint();
  // A choice from an earlier showing must not keep the main window open at the next close.
  TerminalRequested = false;
  QDialog::showEvent(event);
}

void TFDebug::paintEvent(QPaintEvent* event) {
  FormPaint();
  QDialog::paintEvent(event);
}

void TFDebug::FormPaint() {
  setWindowTitle(host_.mainWindowTitle());
  if (!firstPaint_) return;
  // Cleared before connecting, so a repaint during the connect or its message cannot start a
  // second one.
  firstPaint_ = false;
  QString error;
  if (!services_.port.setTerminalConnected(true, &error))
    services_.dialogs.message(QStringLiteral("Flugkreisel Tool"), error, fk::DlgIcon::Error,
                              fk::DlgButtons::Ok);
}

void TFDebug::done(int result) {
  QDialog::done(result);
  if (host_.closeComportOption()) services_.port.setTerminalConnected(false);
  if (!TerminalRequested) host_.closeMainWindow();
}
