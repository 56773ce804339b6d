/*
 * Answers the tool's frames with simulated data, taking one byte at a time with its arrival time.
 * It owns only the volatile state, such as the frame being collected, page, keys and motor values;
 * parameter sets stay in the EEPROM of the SimBoard it refers to. The board calls start() on each
 * entry into the application and feeds onByte() after that.
 */
#pragma once
// The board's application firmware: frames in, frames out.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/CommandCatalogue.h"
#include "link/FrameCodec.h"
#include "sim/SimBoard.h"
#include "sim/SimSensors.h"

namespace fk::sim {

class SimApplication {
 public:
  // EEPROM layout: a revision byte (anything else, erased 0xFF too, brings the defaults
  // back at start), the current set, then the five sets.
  static constexpr std::uint8_t kEepromRevision = 0x4B;
  static constexpr std::size_t kEepromCurrentSet = 1;
  // The sets follow each other without gaps and take bytes 16 to 340.
  static constexpr std::size_t kEepromSets = 16;
  static constexpr int kPages = 6;
  static constexpr std::size_t kLineLength = 20;
  // The board's display codes for characters outside ASCII.
  static constexpr char kDegree = '\xDF', kAe = '\xE1', kSz = '\xE2', kOe = '\xEF', kUe = '\xF5';

  // Keeps a reference, so the board has to outlive this object, and its options must already be
  // set up when this runs.
  explicit SimApplication(SimBoard& board) : board_(board), sensors_(board.options().seed) {}

  void start(std::int64_t atUs);
  void onByte(std::int64_t atUs, std::uint8_t byte);

  ParameterSet parameterSet(int number) const;
  void setParameterSet(int number, const ParameterSet& set);
  int currentSet() const;
  int displayPage() const { return page_; }
  // Rendered for the present moment, so the text can differ from the lines last sent.
  std::array<std::string, 4> displayLines() const { return renderPage(board_.clock().nowUs()); }
  std::array<std::uint8_t, 4> motorValues() const { return motors_; }
  std::uint8_t lastDisplayMode() const { return lastMode_; }
  std::uint64_t framesAccepted() const { return accepted_; }
  std::uint64_t framesRejected() const { return rejected_; }

  static ParameterSet DefaultSet(int number);

 private:
  // One row of the table in find(); handler is a plain function pointer and gets the object as its
  // first argument.
  struct Request {
    char command;
    std::uint32_t arguments;  // payload bytes the handler needs
    void (*handler)(SimApplication&, std::int64_t atUs, char command, std::uint32_t decoded);
  };
  static const Request* find(char command);
  static void storeSet(SimApplication& a, std::int64_t atUs, char command, std::uint32_t decoded);

  void onPacket(std::int64_t atUs, std::string_view packet);
  void answer(std::int64_t atUs, char command, const std::uint8_t* payload, std::uint32_t length);
  void onKeys(std::uint8_t keys);
  void sendDebugRecord(std::int64_t atUs);
  void testPattern(double t, std::int16_t* channels);
  void sendDisplay(std::int64_t atUs, std::uint8_t mode);
  void sendChannels(std::int64_t atUs);
  void sendSet(std::int64_t atUs, std::uint8_t request);
  std::array<std::string, 4> renderPage(std::int64_t atUs) const;
  // Counts from the last start(), so simulated curves begin anew after a reset.
  double seconds(std::int64_t atUs) const { return double(atUs - startUs_) / 1e6; }
  void setCurrentSet(int number);

  SimBoard& board_;
  std::string packet_;
  bool collecting_ = false;
  // Scratch space shared by the handlers; valid only until the next frame is decoded.
  RxPayload payload_{};
  TxBuffer tx_{};
  std::int64_t startUs_ = 0;
  int page_ = 0;
  // Key bits of the previous request, needed to tell a new press from a held key.
  std::uint8_t lastKeys_ = 0;
  std::uint8_t lastMode_ = 0;
  std::array<std::uint8_t, 4> motors_{};
  std::uint64_t accepted_ = 0;
  std::uint64_t rejected_ = 0;
  std::uint32_t debugCount_ = 0;
  SimSensors sensors_;
};

}  // namespace fk::sim
