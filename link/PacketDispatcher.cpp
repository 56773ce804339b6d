#include "PacketDispatcher.h"

namespace fk {

void PacketDispatcher::on(char command, Handler handler) {
  const auto c = static_cast<unsigned char>(command);
  if (c < handlers_.size()) handlers_[c] = std::move(handler);
}

void PacketDispatcher::setDebugConsumer(DebugFrameConsumer* d) {
  if (!d) {
    for (char c : {cmd::DebugRecord, cmd::ConnectAck, cmd::VersionReply, cmd::RunState}) off(c);
    for (int line = 0; line < 4; ++line) off(cmd::DisplayLine(line));
    onSignOfLife(nullptr);
    return;
  }
  on(cmd::DebugRecord, [d](char, const RxPayload& p) {
    if (d->ScopeRecording()) d->AdvanceScope();
    d->HandleDebugRecord(p);
  });
  for (int line = 0; line < 4; ++line)
    on(cmd::DisplayLine(line), [d](char c, const RxPayload& p) { d->HandleDisplayLine(c - cmd::DisplayLine(0), p); });
  on(cmd::ConnectAck, [d](char, const RxPayload&) { d->HandleConnectAck(); });
  on(cmd::VersionReply, [d](char, const RxPayload& p) { d->HandleVersionReply(p); });
  on(cmd::RunState, [d](char, const RxPayload& p) { d->HandleRunState(p); });
  onSignOfLife([d] { d->ResetMissedTicks(); });
}

void PacketDispatcher::setSettingsConsumer(SettingsFrameConsumer* s) {
  if (!s) {
    off(cmd::ChannelValues);
    for (int set = 1; set <= 5; ++set) off(cmd::ParameterSet(set));
    return;
  }
  on(cmd::ChannelValues, [s](char, const RxPayload& p) { s->HandleChannelValues(p); });
  for (int set = 1; set <= 5; ++set)
    on(cmd::ParameterSet(set), [s](char c, const RxPayload& p) {
      s->HandleParameterSet(c - cmd::ParameterSet(1) + 1, p);
    });
}

void PacketDispatcher::ComDataPacket1Packet(std::string_view p) {
  if (!CheckFrame(p)) return;
  const char c = p[1];
  const auto info = FindCommand(c, Direction::FromBoard);
  if (!info) return;
  decoded_ = DecodePayload(p, rxPayload_);

  if (info->signOfLife == SignOfLife::Before && signOfLife_) signOfLife_();
  if (const Handler& handler = handlers_[static_cast<unsigned char>(c)]) handler(c, rxPayload_);
  if (info->signOfLife == SignOfLife::After && signOfLife_) signOfLife_();
}

}  // namespace fk
