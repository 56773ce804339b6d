/*
 * Answers what is known about a command character in one direction, from a constant table searched
 * in order. PacketDispatcher::dispatch asks here with FromBoard once a packet has passed
 * CheckFrame. Without an entry it drops the packet; with one it reads signOfLife to run the
 * listeners ahead of the handler, behind it or not at all. The table is constexpr, so a lookup
 * needs no preparation and changes nothing.
 */
#include "CommandCatalogue.h"

namespace fk {
namespace {
using D = Direction;
using S = SignOfLife;

// Adding a command: one line here, a name in cmd::, and its consumer or sender.
constexpr CommandInfo kCatalogue[] = {
    {cmd::DebugRecord, D::FromBoard, 66, S::After, "debug record"},
    {cmd::DisplayLine(0), D::FromBoard, 20, S::After, "display line 1"},
    {cmd::DisplayLine(1), D::FromBoard, 20, S::After, "display line 2"},
    {cmd::DisplayLine(2), D::FromBoard, 20, S::After, "display line 3"},
    {cmd::DisplayLine(3), D::FromBoard, 20, S::After, "display line 4"},
    {cmd::ChannelValues, D::FromBoard, 18, S::After, "receiver channels"},
    {cmd::ConnectAck, D::FromBoard, 0, S::No, "connect acknowledgement"},
    {cmd::VersionReply, D::FromBoard, 3, S::No, "version answer"},
    {cmd::ParameterSet(1), D::FromBoard, 65, S::No, "parameter set 1"},
    {cmd::ParameterSet(2), D::FromBoard, 65, S::No, "parameter set 2"},
    {cmd::ParameterSet(3), D::FromBoard, 65, S::No, "parameter set 3"},
    {cmd::ParameterSet(4), D::FromBoard, 65, S::No, "parameter set 4"},
    {cmd::ParameterSet(5), D::FromBoard, 65, S::No, "parameter set 5"},
    {cmd::RunState, D::FromBoard, 1, S::Before, "run state"},

    {cmd::Reset, D::ToBoard, 0, S::No, "reset"},
    {cmd::ConnectRequest, D::ToBoard, 1, S::No, "connect request"},
    {cmd::BusPoll, D::ToBoard, 2, S::No, "bus poll"},
    {cmd::VersionRequest, D::ToBoard, 0, S::No, "version request"},
    {cmd::MotorValues, D::ToBoard, 4, S::No, "motor values"},
    {cmd::DebugRequest, D::ToBoard, 11, S::No, "debug request"},
    {cmd::DisplayRequest, D::ToBoard, 3, S::No, "display request"},
    {cmd::QuietRequest, D::ToBoard, 4, S::No, "quiet request"},
    {cmd::ParameterRequest, D::ToBoard, 1, S::No, "parameter set request"},
    {cmd::WriteParameterSet(1), D::ToBoard, 65, S::No, "write parameter set 1"},
    {cmd::WriteParameterSet(2), D::ToBoard, 65, S::No, "write parameter set 2"},
    {cmd::WriteParameterSet(3), D::ToBoard, 65, S::No, "write parameter set 3"},
    {cmd::WriteParameterSet(4), D::ToBoard, 65, S::No, "write parameter set 4"},
    {cmd::WriteParameterSet(5), D::ToBoard, 65, S::No, "write parameter set 5"},
};
}  // namespace

// Both fields must match, so 'D' asked for with ToBoard finds nothing although the board sends it.
// The first match wins: a second line with the same character and direction would never be
// reached. The caller gets a copy, whose name still points at the string literal.
std::optional<CommandInfo> FindCommand(char command, Direction direction) {
  for (const CommandInfo& c : kCatalogue)
    if (c.command == command && c.direction == direction) return c;
  return std::nullopt;
}

}  // namespace fk
