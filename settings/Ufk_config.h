/*
 * Declares a dialog that borrows its services, which must therefore outlive it.
 */
#pragma once
// The flight-controller settings window.
#include <QDialog>

#include "link/Services.h"

class TFFK_Config : public QDialog {
  Q_OBJECT
 public:
  explicit TFFK_Config(fk::Services& services, QWidget* parent = nullptr);

 private:
  fk::Services& services_;
};
