/*
 * Makes the settings dialog modal and keeps the services by reference.
 */
#include "Ufk_config.h"

TFFK_Config::TFFK_Config(fk::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setModal(true);
}
