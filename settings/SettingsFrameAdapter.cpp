/*
 * Forwards both kinds of settings frames unchanged to the transfer; dispatcher and transfer must
 * outlive the adapter.
 */
#include "SettingsFrameAdapter.h"

#include "settings/ParameterTransfer.h"

namespace fk {

SettingsFrameAdapter::SettingsFrameAdapter(PacketDispatcher& dispatcher, ParameterTransfer& transfer)
    : dispatcher_(dispatcher), transfer_(transfer) {
  dispatcher_.setSettingsConsumer(this);
}

// Empties the dispatcher's consumer slot whoever holds it, so use one adapter at a time.
SettingsFrameAdapter::~SettingsFrameAdapter() { dispatcher_.setSettingsConsumer(nullptr); }

void SettingsFrameAdapter::HandleChannelValues(const RxPayload& payload) {
  transfer_.HandleChannelValues(payload);
}

void SettingsFrameAdapter::HandleParameterSet(int set, const RxPayload& payload) {
  transfer_.HandleParameterSet(set, payload);
}

}  // namespace fk
