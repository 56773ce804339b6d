#include "PacketDispatcher.h"

namespace fk {

void PacketDispatcher::ComDataPacket1Packet(std::string_view p) {
  if (!CheckFrame(p)) return;
  const char c = p[1];
  const bool known = c == 'D' || (c >= '0' && c <= '4') || c == 'G' || c == 'V' ||
                     (c >= 'L' && c <= 'P') || c == 'I';
  if (!known) return;
  decoded_ = DecodePayload(p, rxPayload_);

  switch (c) {
    case 'D':
      if (debug_) {
        if (debug_->ScopeRecording()) debug_->AdvanceScope();
        debug_->HandleDebugRecord(rxPayload_);
        debug_->ResetMissedTicks();
      }
      break;
    case '0':
    case '1':
    case '2':
    case '3':
      if (debug_) {
        debug_->HandleDisplayLine(c - '0', rxPayload_);
        debug_->ResetMissedTicks();
      }
      break;
    case '4':
      if (settings_) settings_->HandleChannelValues(rxPayload_);
      if (debug_) debug_->ResetMissedTicks();
      break;
    case 'G':
      if (debug_) debug_->HandleConnectAck();
      break;
    case 'V':
      if (debug_) debug_->HandleVersionReply(rxPayload_);
      break;
    case 'I':
      if (debug_) {
        debug_->ResetMissedTicks();
        debug_->HandleRunState(rxPayload_);
      }
      break;
    default:  // 'L'..'P'
      if (settings_) settings_->HandleParameterSet(c - 'K', rxPayload_);
      break;
  }
}

}  // namespace fk
